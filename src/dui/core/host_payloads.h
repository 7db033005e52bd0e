// HostPayloads: what travels with a host message beyond two numbers (an event block, a
// rectangle, a change of the control tree) is parked with the host, and the message carries
// only its key in lparam; the window procedure takes the payload back by key. A payload whose
// message never arrives (the window died with it pending) is released with the host, and a key
// the host does not hold (say, from an earlier host on the same window) finds nothing, so no
// lparam is ever taken for a pointer. Keys are unique in the process. Any thread may park.
#pragma once

#include "dui/core/control.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>

namespace dui {

class HostPayloads {
 public:
  using Payload = HostPayload;

  [[nodiscard]] LParam park(Payload payload);
  // The payload parked under the key, removed; nullopt for a key this host does not hold.
  std::optional<Payload> take(LParam key);
  // Releases every payload whose message is still pending.
  void clear();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::unordered_map<LParam, Payload> items_;
};

}  // namespace dui
