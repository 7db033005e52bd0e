// The statement texts the data store sends while the log is recording (the data store's
// observer), optionally only those of one connection.
#pragma once

#include "community/datastore.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

class StatementLog {
 public:
  // Starts recording; with a connection, only its statements.
  void start(const community::Connection* only = nullptr) {
    community::db_set_statement_observer(
        [this, only](const community::Connection* sender, std::string_view text, bool) {
          if (only != nullptr && sender != only) return;
          std::lock_guard lock(mutex_);
          texts_.emplace_back(text);
        });
  }
  void stop() { community::db_set_statement_observer({}); }

  std::vector<std::string> texts() {
    std::lock_guard lock(mutex_);
    return texts_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    texts_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> texts_;
};

}  // namespace test_support
