// A bounded pool of database sessions shared by the requests being served. A request leases a
// session for its whole call and gives it back at the end; when every session is leased it
// waits a while and is then turned away, so a flood of requests never opens more sessions
// than the configuration allows.
#pragma once

#include "community/database_address.h"
#include "community/datastore.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace service {

class SessionPool {
 public:
  SessionPool(community::DatabaseAddress address, std::size_t size, int wait_ms);
  SessionPool(const SessionPool&) = delete;
  SessionPool& operator=(const SessionPool&) = delete;

  // Why a lease holds no session.
  enum class Shortage { none, busy, unreachable };

  class Lease {
   public:
    Lease(Lease&& other) noexcept;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    community::Connection* connection() const { return connection_; }
    Shortage shortage() const { return shortage_; }

   private:
    friend class SessionPool;
    Lease(SessionPool* pool, std::size_t slot, community::Connection* connection, Shortage shortage);
    SessionPool* pool_;
    std::size_t slot_;
    community::Connection* connection_;
    Shortage shortage_;
  };

  // A session of the pool: busy when none came free within the wait, unreachable when a new
  // session could not be opened.
  Lease lease();

 private:
  void give_back(std::size_t slot);

  community::DatabaseAddress address_;
  int wait_ms_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<community::ConnectionPtr> sessions_;
  std::vector<std::size_t> free_slots_;
};

}  // namespace service
