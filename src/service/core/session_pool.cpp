#include "service/core/session_pool.h"

#include <ctime>
#include <utility>

namespace service {
namespace {

// Readies a serving thread for the database library once, and releases it when the thread ends.
struct DatabaseThread {
  DatabaseThread() { community::db_thread_begin(); }
  ~DatabaseThread() { community::db_thread_end(); }
};

void ready_this_thread() { thread_local DatabaseThread ready; }

}  // namespace

SessionPool::SessionPool(community::DatabaseAddress address, std::size_t size, int wait_ms)
    : address_(std::move(address)), wait_ms_(wait_ms), sessions_(size) {
  for (std::size_t slot = size; slot-- > 0;) free_slots_.push_back(slot);
}

SessionPool::Lease::Lease(SessionPool* pool, std::size_t slot, community::Connection* connection, Shortage shortage)
    : pool_(pool), slot_(slot), connection_(connection), shortage_(shortage) {}

SessionPool::Lease::Lease(Lease&& other) noexcept
    : pool_(std::exchange(other.pool_, nullptr)),
      slot_(other.slot_),
      connection_(other.connection_),
      shortage_(other.shortage_) {}

SessionPool::Lease::~Lease() {
  if (pool_) pool_->give_back(slot_);
}

SessionPool::Lease SessionPool::lease() {
  ready_this_thread();
  std::unique_lock lock(mutex_);
  // Waits measured in whole milliseconds of the steady clock, without <chrono> in GBK code.
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const long long deadline_ms = deadline.tv_sec * 1000LL + deadline.tv_nsec / 1000000 + wait_ms_;
  while (free_slots_.empty()) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left_ms = deadline_ms - (now.tv_sec * 1000LL + now.tv_nsec / 1000000);
    if (left_ms <= 0) return Lease(nullptr, 0, nullptr, Shortage::busy);
    freed_.wait_for(lock, std::chrono::milliseconds(left_ms));
  }
  const std::size_t slot = free_slots_.back();
  free_slots_.pop_back();
  lock.unlock();
  // A slot's session is opened when first needed; afterwards the data store reopens it by itself.
  if (!sessions_[slot]) sessions_[slot] = community::connect(address_);
  if (!sessions_[slot]) {
    give_back(slot);
    return Lease(nullptr, 0, nullptr, Shortage::unreachable);
  }
  return Lease(this, slot, sessions_[slot].get(), Shortage::none);
}

void SessionPool::give_back(std::size_t slot) {
  {
    std::lock_guard lock(mutex_);
    free_slots_.push_back(slot);
  }
  freed_.notify_one();
}

}  // namespace service
