// A scratch community database made ready for the service: the service's account and token
// table (scripts/sql/service_account.sql), and the configuration of a service on it with the
// tests' certificate (scripts/service certificate). Texts are GBK. The header holds no GBK
// literal, so that tests built as UTF-8 can use it.
#pragma once

#include "service/core/service_config.h"

#include <memory>
#include <string>
#include <string_view>

namespace test_support {
class ScratchDatabase;
}

namespace service_test {

// The certificate files the tests' services use; made once per build directory.
struct TestCertificate {
  std::string ca;
  std::string certificate;
  std::string key;
};
const TestCertificate& test_certificate();

class ServiceDatabase {
 public:
  ServiceDatabase();
  ~ServiceDatabase();

  bool ok() const;
  std::string error() const;

  // A service on this database: any free port on 127.0.0.1, the tests' certificate, the
  // service's account.
  service::ServiceConfig config() const;

  // A member in state 正常 unless `state` names another.
  [[nodiscard]] bool add_member(std::string_view account, std::string_view password, int coins,
                                std::string_view state = {});
  // A column of the member's row, as the administrator reads it.
  std::string column(std::string_view account, std::string_view name);
  std::string count(std::string_view table);

  // As the administrator (test_support::ScratchDatabase): SQL statements ending in ";", the
  // first value of a query, synthetic resources for category 0..3.
  [[nodiscard]] bool run(std::string_view sql);
  std::string value(std::string_view query);
  [[nodiscard]] bool add_synthetic(int category, int count);

 private:
  std::unique_ptr<test_support::ScratchDatabase> db_;
  std::string user_;
  std::string password_;
  std::string error_;
};

}  // namespace service_test
