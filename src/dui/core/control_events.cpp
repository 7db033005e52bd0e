// Ex_Control: bound handlers and event delivery through the host window's thread.
#include "dui/core/control.h"

#include "dui/core/host_window.h"
#include "platform/application.h"
#include "platform/window.h"

namespace dui {

namespace pw = platform::window;

// The default returns -1, which fire_event passes back as its result; compose_self reads -1 from a
// disabled_look event as "draw at half opacity", so an override that handles that event must
// return something else to keep full opacity.
int Ex_Control::on_event(int, WParam, LParam) { return -1; }

// One binding per code: binding again replaces the handler of either form.
Ex_Control::Binding& Ex_Control::binding_for(int code) {
  // Linear search over events_, so the first entry with a matching code is reused and each code
  // keeps at most one binding.
  for (Binding& binding : events_) {
    if (binding.code == code) return binding;
  }
  // A new binding starts with both handler forms empty; the caller fills in exactly one.
  return events_.emplace_back(Binding{code, nullptr, nullptr});
}

void Ex_Control::bind_event(int code, EventHandler handler) {
  Binding& binding = binding_for(code);
  binding.handler = std::move(handler);
  // Clearing the other form matters because fire_event tries child_handler first, so a leftover
  // child handler would keep shadowing the new one.
  binding.child_handler = nullptr;
}

void Ex_Control::bind_event(int code, ChildEventHandler handler) {
  Binding& binding = binding_for(code);
  binding.handler = nullptr;
  binding.child_handler = std::move(handler);
}

const Ex_Control::Binding* Ex_Control::find_binding(int code, WParam wparam) const {
  for (const Binding& binding : events_) {
    // A binding stored under double_click never matches the double_click code itself; it matches
    // only a left_down whose wparam carries double_click_mark. The first matching entry in binding
    // order wins, so such a left_down reaches whichever of the double_click and left_down bindings
    // was created first.
    if (binding.code == event::double_click) {
      if (code == event::left_down && wparam == event::double_click_mark) return &binding;
    } else if (binding.code == code) {
      return &binding;
    }
  }
  return nullptr;
}

int fire_event(Ex_Control* control, int code, WParam wparam, LParam lparam) {
  if (control == nullptr) return 0;
  // The life token is copied before on_event runs so that destruction during the class handler can
  // be detected afterwards.
  const std::weak_ptr<void> life = control->life_;
  const int result = control->on_event(code, wparam, lparam);
  // The class may have destroyed (or deleted) the control while handling the event.
  if (life.expired()) return result;
  // The bound handler runs after the class's on_event, and its own outcome is discarded: the
  // caller always gets on_event's result.
  const Ex_Control::Binding* binding = control->find_binding(code, wparam);
  if (binding == nullptr) return result;
  // Copies: a handler may rebind its own code while it runs.
  if (binding->child_handler) {
    auto handler = binding->child_handler;
    // The child form also receives the control's parent_ as its first argument.
    handler(control->parent_, control, code, wparam, lparam);
  } else if (binding->handler) {
    auto handler = binding->handler;
    handler(control, code, wparam, lparam);
  }
  return result;
}

int Ex_Control::send_event(int code, WParam wparam, LParam lparam) {
  // Without a host window or a handle, nothing is sent and the result is 0.
  if (window_ == 0 || handle_ == nullptr) return 0;
  // The message wparam is the control's address, while the event's own wparam and lparam travel in
  // the payload next to a ControlRef, which reads as empty on delivery if the control died in
  // between.
  return static_cast<int>(send_payload(host_message::deliver_event, reinterpret_cast<WParam>(this),
                                       EventBlock{ControlRef(this), code, wparam, lparam}));
}

void Ex_Control::post_event(int code, WParam wparam, LParam lparam) {
  if (window_ == 0 || handle_ == nullptr) return;
  post_payload(host_message::deliver_event, reinterpret_cast<WParam>(this),
               EventBlock{ControlRef(this), code, wparam, lparam});
}

// ---- Host messages with a payload ----

LResult Ex_Control::send_payload(unsigned message, WParam wparam, HostPayload payload) {
  if (host_ == nullptr || window_ == 0) return 0;
  HostPayloads& payloads = host_->payloads_;
  const LParam key = payloads.park(std::move(payload));
  const LResult answer = pw::send(window_, message, wparam, key);
  (void)payloads.take(key);  // still parked when the window was gone or did not take it
  return answer;
}

void Ex_Control::post_payload(unsigned message, WParam wparam, HostPayload payload) {
  if (host_ == nullptr || window_ == 0) return;
  const LParam key = host_->payloads_.park(std::move(payload));
  // On a successful post the payload stays parked for the receiver to take; only a failed post
  // removes it here.
  if (!pw::post(window_, message, wparam, key)) (void)host_->payloads_.take(key);
}

bool Ex_Control::change_tree(Ex_Window& host, const std::function<void()>& change) {
  // On the UI thread the change runs at once; from any other thread it is sent to the window and
  // counts as done only if the answer is exactly 1.
  if (platform::application::on_ui_thread()) {
    change();
    return true;
  }
  const LParam key = host.payloads_.park(change);
  const bool done = pw::send(window_, host_message::tree_change, 0, key) == 1;
  (void)host.payloads_.take(key);
  return done;
}

}  // namespace dui
