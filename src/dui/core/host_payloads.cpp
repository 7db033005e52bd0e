// HostPayloads: payloads of host messages, parked under process-wide keys.
#include "dui/core/host_payloads.h"

#include <atomic>

namespace dui {

namespace {
std::atomic<LParam> last_key{0};
}  // namespace

LParam HostPayloads::park(Payload payload) {
  const LParam key = ++last_key;
  std::lock_guard lock(mutex_);
  items_.emplace(key, std::move(payload));
  return key;
}

std::optional<HostPayloads::Payload> HostPayloads::take(LParam key) {
  std::lock_guard lock(mutex_);
  const auto found = items_.find(key);
  if (found == items_.end()) return std::nullopt;
  Payload payload = std::move(found->second);
  items_.erase(found);
  return payload;
}

void HostPayloads::clear() {
  std::unordered_map<LParam, Payload> released;
  {
    std::lock_guard lock(mutex_);
    released.swap(items_);
  }
}  // released outside the lock: a payload's destructor may reach back into the host

std::size_t HostPayloads::size() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace dui
