// The community service in front of a stress run's database: its instances behind HAProxy,
// started with the project's scripts/service cluster on the run's own database with the
// service's account, and the two coin-moving calls as a member's program makes them, with what
// the answer tells of each.
#pragma once

#include "ledger_book.h"

#include <string>

namespace test_support {
class ScratchDatabase;
}

namespace ledger {

class ServiceFront {
 public:
  ServiceFront() = default;
  ~ServiceFront();  // stops the instances and the proxy and removes the directory
  ServiceFront(const ServiceFront&) = delete;
  ServiceFront& operator=(const ServiceFront&) = delete;

  // Gives the database the service's account, then starts `instances` instances on `hosts`
  // (host:port entries separated by commas) behind one proxy; false with `error` set.
  bool start(test_support::ScratchDatabase& database, const std::string& hosts, int instances, std::string& error);

  int instances() const { return instances_; }
  // kill -9 of instance k (from 0), waiting until it is gone; starting it again.
  bool kill_instance(int k);
  bool restart_instance(int k);
  // The service's database account, whose sessions a run may cut.
  const std::string& database_user() const { return user_; }
  void keep_files() { keep_ = true; }

  // Logs the member in through the proxy; the token, or empty with `why` set.
  std::string log_in(const std::string& account, const std::string& password, std::string& why) const;

  // The call through the proxy with the member's token: succeeded only when the service says
  // the coins moved (a transfer "done"), failed when the service says nothing was written or the
  // call surely reached no instance, indeterminate when the answer was lost or the service says
  // the commit is unconfirmed. An open the service answers "open" is indeterminate too: that
  // answer stands for a charge made and for one whose commit went unconfirmed alike.
  // `reached` tells whether a service instance answered.
  Outcome open(const std::string& token, const std::string& publisher, bool& reached) const;
  Outcome transfer(const std::string& token, const std::string& recipient, const std::string& amount_text,
                   bool& reached) const;

 private:
  bool run_script(const std::string& arguments) const;

  std::string root_;  // temporary directory holding the service's files
  std::string url_;   // the proxy
  std::string ca_pem_;
  std::string user_;
  int instances_ = 0;
  bool keep_ = false;
};

}  // namespace ledger
