// The community reached through the community service: every operation is one HTTPS call with a
// JSON body (texts UTF-8 on the wire, GBK in the program), answered with the same typed outcome
// and text the member would see in direct mode. Log-in's token is kept in memory and sent with
// every member call; the service decides who the member is from it alone.
//
// Several addresses stand in for one another: the first call starts at a random one (so that
// members spread over the instances), a call that surely did not reach an instance goes on to
// the next, and the one that answered is kept for later calls. A call that may have reached an
// instance is never sent again.
#pragma once

#include "community/community.h"
#include "community/service_address.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace community {

class ServiceCommunity : public Community {
 public:
  explicit ServiceCommunity(ServiceAddress address);
  // With the first address to try given (for tests) instead of a random one.
  ServiceCommunity(ServiceAddress address, std::size_t first);

  void open() override;
  std::string count_visit(std::string_view site_id) override;
  SettingsOutcome read_settings(SettingsRow& settings) override;
  void set_late_start(std::function<void()> routine) override;
  void reach() override;

  // The listing reads further pages as read_next goes on; it must not outlive the community.
  CategoryListing list_category(sql::Category category) override;
  OpeningResult pay_for_opening(std::string_view reader, std::string_view publisher,
                                std::string& reader_balance) override;

  MemberTextsRead read_member_texts(std::string_view account, MemberTexts& texts) override;
  LogInResult log_in(std::string_view account, std::string_view password) override;
  RegistrationResult register_account(std::string_view account, std::string_view password) override;
  TransferResult transfer(std::string_view account, std::string_view recipient, std::string_view amount_text) override;
  SubmissionResult submit(std::string_view account, const Proposal& proposal) override;

  // The address the next call goes to first.
  std::size_t current_address() const { return current_; }

  // How one call ended (defined with the calls).
  struct Answer;

 private:
  // POSTs `body` (a JSON object, UTF-8) to /v1/NAME, with the token when `with_token`; runs the
  // pending late start once the service has answered.
  Answer call(std::string_view name, const std::string& body, bool with_token);
  Answer send(std::string_view name, const std::string& body, bool with_token);

  ServiceAddress address_;
  std::size_t current_ = 0;
  std::string token_;
  std::function<void()> late_start_;
  std::uint32_t last_reach_ms_ = 0;
};

}  // namespace community
