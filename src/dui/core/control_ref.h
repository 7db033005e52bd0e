// ControlRef: a weak reference to a control, its address plus its life token. It yields the
// control only while that very control lives: a control destroyed meanwhile reads as none, and
// a new control created later at the same address carries another token and is never taken
// for the old one. The host's routing state (hot, pressed, focused, keyboard focus, tooltip
// owner, mnemonics) holds these instead of plain pointers.
#pragma once

#include "dui/core/forward.h"

#include <memory>

namespace dui {

class ControlRef {
 public:
  ControlRef() = default;
  ControlRef(Ex_Control* control);  // NOLINT(google-explicit-constructor): routing state is assigned from controls
  ControlRef(std::nullptr_t) {}     // NOLINT(google-explicit-constructor)

  // The control while it lives; nullptr once it was destroyed (or for an empty reference).
  Ex_Control* get() const { return life_.expired() ? nullptr : control_; }
  explicit operator bool() const { return get() != nullptr; }
  // True when this refers to the given live control.
  bool refers_to(const Ex_Control* control) const { return control != nullptr && get() == control; }
  void reset() { *this = ControlRef(); }

 private:
  Ex_Control* control_ = nullptr;
  std::weak_ptr<void> life_;
};

}  // namespace dui
