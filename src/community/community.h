// Everything the program asks of its community, behind one interface: the settings row, a
// category's resources, the charge for opening one, the member panel's texts, log-in and
// registration, transfers, submissions and the visit count. Each call answers the typed outcome
// and the text the member is shown, never a connection, a record set or an error number, so the
// windows work the same whichever way the community is reached (make_community).
//
// User-interface thread, one call at a time; a call may wait for the network, with its blocking
// work run wherever set_call_runner puts it.
#pragma once

#include "community/account_access.h"
#include "community/coin_transfer.h"
#include "community/database_address.h"
#include "community/member_summary.h"
#include "community/reader_charge.h"
#include "community/service_address.h"
#include "community/settings_row.h"
#include "community/statements.h"
#include "community/submission.h"
#include "community/visit_stats.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace community {

// How reading the settings row ended. `unreadable`: the community answered, but the row is
// missing or has no version; `unreachable`: it did not answer at all.
enum class SettingsOutcome { read, unreadable, unreachable };

// The cells of one row of the resource list: publisher (ID), title, update time, description
// and address.
using ResourceCells = std::array<std::string, 5>;

// A category's rows, newest first.
struct CategoryListing {
  bool listed = false;  // false: nothing was listed and `failure` says why
  std::string failure{};
  std::int64_t count = 0;  // the rows to show, as the community counted them
  // Reads the next row into `cells`, one call per row. A cell that cannot be read keeps its
  // text; once the rows run out, the last one is read again. Empty when not listed.
  std::function<void(ResourceCells& cells)> read_next{};
};

// A transfer's outcome and what the sender is told (empty: nothing).
struct TransferResult {
  TransferOutcome outcome = TransferOutcome::server_failure;
  std::string message;
};

class Community {
 public:
  virtual ~Community() = default;

  // ---- Start-up ----
  // Opens the way to the community. When it cannot, every later action tries again (at most
  // once a second).
  virtual void open() = 0;
  // Counts one start of the program for the statistics site; answers site_id.
  virtual std::string count_visit(std::string_view site_id) = 0;
  // Reads the settings row into `settings`; a failed read leaves it as it was.
  virtual SettingsOutcome read_settings(SettingsRow& settings) = 0;
  // The rest of start-up when open() could not reach the community: run once by the first
  // action that does. An empty routine removes it.
  virtual void set_late_start(std::function<void()> routine) = 0;
  // Tries to reach the community as an action would (the late start may run): for a window
  // about to open, so that the late start comes before it.
  virtual void reach() = 0;

  // ---- The resource browser ----
  virtual CategoryListing list_category(sql::Category category) = 0;
  // Whether the reader may open the publisher's resource, charging another member's one coin
  // (pay_for_opening); `reader_balance` takes every balance read on the way.
  virtual OpeningResult pay_for_opening(std::string_view reader, std::string_view publisher,
                                        std::string& reader_balance) = 0;

  // ---- The member ----
  // The member panel's texts; when they cannot be read, `texts` stay as they were and the
  // answer says why.
  virtual MemberTextsRead read_member_texts(std::string_view account, MemberTexts& texts) = 0;
  virtual LogInResult log_in(std::string_view account, std::string_view password) = 0;
  virtual RegistrationResult register_account(std::string_view account, std::string_view password) = 0;
  // Sends `amount_text`, a plain whole number, plus the fee (transfer_coins).
  virtual TransferResult transfer(std::string_view account, std::string_view recipient,
                                  std::string_view amount_text) = 0;
  virtual SubmissionResult submit(std::string_view account, const Proposal& proposal) = 0;
};

// Where the program's community is: the compiled-in deployment values unless a test gives its own.
struct CommunitySettings {
  DatabaseAddress database = deployment_database();
  VisitCounterSettings visit_counter = deployment_visit_counter();
  // Addresses given: the community service (service mode), and the two above are not used.
  ServiceAddress service = deployment_service();
};

// The community as this build reaches it, not yet opened: the community service when the
// settings name one (ServiceCommunity), else the community database with the compiled-in
// account (DirectCommunity).
std::unique_ptr<Community> make_community(const CommunitySettings& settings = {});

// Where the community's blocking calls (connecting, a statement, a request) run: directly by
// default. A program whose user-interface thread calls the community installs a runner that
// runs each call on a worker while the thread keeps its windows alive, finishing calls in the
// order they were handed over; an empty runner restores the default.
using CallRunner = std::function<void(const std::function<void()>& call)>;
void set_call_runner(CallRunner runner);
// For the thread a runner runs calls on: readies it before the first call and releases what the
// calls kept for it after the last.
void call_thread_begin();
void call_thread_end();

}  // namespace community
