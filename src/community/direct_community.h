// The community reached directly: the program's own connection to the community database, on
// which the member operations of this folder send the statement catalogue's statements.
#pragma once

#include "community/community.h"
#include "community/database_address.h"
#include "community/datastore.h"
#include "community/visit_stats.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace community {

class DirectCommunity : public Community {
 public:
  // Connects to the database when opened; counts visits on a connection of their own.
  explicit DirectCommunity(const CommunitySettings& settings);
  // On a connection already open (or none), which is never replaced.
  explicit DirectCommunity(ConnectionPtr connection);

  void open() override;
  std::string count_visit(std::string_view site_id) override;
  SettingsOutcome read_settings(SettingsRow& settings) override;
  void set_late_start(std::function<void()> routine) override;
  void reach() override;

  CategoryListing list_category(sql::Category category) override;
  OpeningResult pay_for_opening(std::string_view reader, std::string_view publisher,
                                std::string& reader_balance) override;

  MemberTextsRead read_member_texts(std::string_view account, MemberTexts& texts) override;
  LogInResult log_in(std::string_view account, std::string_view password) override;
  RegistrationResult register_account(std::string_view account, std::string_view password) override;
  TransferResult transfer(std::string_view account, std::string_view recipient, std::string_view amount_text) override;
  SubmissionResult submit(std::string_view account, const Proposal& proposal) override;

  // The program's connection; null while the database cannot be reached.
  Connection* connection() const { return connection_.get(); }
  // Where the connection goes from the next attempt on, while there is none (for tests: a
  // server that comes up at another address).
  void set_address(DatabaseAddress address) { address_ = std::move(address); }

 private:
  void connect();
  // The connection for a user action: opened now when it could not be before (at most one try
  // a second), so the program works again once the server can be reached; a connection that
  // lost its session reopens by itself. Null while unreachable.
  Connection* connection_for_action();

  ConnectionPtr connection_;
  // Where the connection goes; none for a connection given at construction.
  std::optional<DatabaseAddress> address_;
  std::uint32_t last_open_attempt_ms_ = 0;
  std::function<void()> late_start_;
  VisitCounter visit_counter_;
};

}  // namespace community
