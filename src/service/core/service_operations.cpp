/*
 * Runs each service call against the community layer on a session leased from the pool. It turns
 * pool shortages, token failures, rate limits and database errors into refusals, and the community
 * outcome into an Answer. A Lease is taken at the start of a call and gives its session back when
 * it goes out of scope. Calls that act for a member check the token first, on the same session,
 * and use the account it names. Log-in and registration count the attempt against the per-address
 * limiter and then the per-account one before doing any work.
 */
#include "service/core/service_operations.h"

#include "community/account_access.h"
#include "community/coin_transfer.h"
#include "community/community.h"
#include "community/member_summary.h"
#include "community/outcome_names.h"
#include "community/reader_charge.h"
#include "community/server_failure.h"
#include "community/settings_row.h"
#include "community/statements.h"
#include "community/submission.h"
#include "community/visit_stats.h"
#include "service/core/password_hash.h"
#include "service/core/session_tokens.h"

namespace service {
namespace {

using community::Connection;

// A refusal with its text and no outcome name.
Answer refused(Refusal refusal, std::string message) {
  Answer answer;
  answer.refusal = refusal;
  answer.message = std::move(message);
  return answer;
}

template <typename Outcome>
Answer outcome_answer(Outcome outcome, std::string message) {
  Answer answer;
  answer.outcome = std::string(community::outcome_name(outcome));
  answer.message = std::move(message);
  return answer;
}

// The four list columns and the address, as the resource list shows them.
constexpr std::array<std::string_view, 5> list_columns = {"ID", "标题", "更新时间", "说明", "地址"};

// Reads the page's rows: a row counts once the cursor has passed over it (past the end the
// record set reads its last row again).
void read_rows(community::RecordSet* rows, std::vector<std::array<std::string, 5>>& out) {
  // A row counts only if all five cells read by their column names. The first failed field read or
  // failed step ends the page with the rows pushed so far.
  for (;;) {
    std::array<std::string, 5> cells;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (!community::db_read_field(rows, list_columns[c], cells[c])) return;
    }
    if (!community::db_next_row(rows)) return;
    out.push_back(std::move(cells));
  }
}

bool credentials_long_enough(std::string_view account, std::string_view password) {
  // Both the account and the password must reach the minimum length. This only decides whether
  // registration spends time making a hash.
  return account.size() >= community::minimum_credential_length &&
         password.size() >= community::minimum_credential_length;
}

// Rewrites a plain password as its hash. A failure leaves the plain one for the next log-in.
void rehash(Connection* connection, std::string_view account, std::string_view password) {
  const std::string hash = hash_password(password);
  // An empty hash means hashing failed. The update's own result is not checked either, so the
  // log-in goes ahead with the plain password still stored.
  if (hash.empty()) return;
  // Both the new hash and the account are escaped for this connection before they go into the SET
  // and WHERE texts.
  community::sql::db_update(connection,
                            {community::sql::kAccounts, "密码='" + community::db_escape(connection, hash) + "'",
                             "账号='" + community::db_escape(connection, account) + "'"});
}

}  // namespace

// Each limiter gets its own kind string, so the four limits keep separate counts in the shared
// attempts table.
ServiceOperations::ServiceOperations(const ServiceConfig& config)
    : token_lifetime_s_(config.token_lifetime_s),
      pool_(config.database, config.pool_size, config.pool_wait_ms),
      log_in_by_address_("log_in_address", config.log_in_per_address),
      log_in_by_account_("log_in_account", config.log_in_per_account),
      registration_by_address_("registration_address", config.registration_per_address),
      registration_by_account_("registration_account", config.registration_per_account) {}

Answer ServiceOperations::shortage(const SessionPool::Lease& lease) {
  switch (lease.shortage()) {
    case SessionPool::Shortage::none: break;
    // Busy reports the fixed failure text for that code, whatever error the pool met.
    case SessionPool::Shortage::busy: return refused(Refusal::busy, community::server_failure_text(1213));
    // Error 0 takes the no-connection branch of refusal_for_error, giving an unreachable refusal.
    case SessionPool::Shortage::unreachable: return refusal_for_error(0);
  }
  // With a session in hand this returns an Answer whose refusal is none, which callers treat as no
  // shortage.
  return {};
}

Answer ServiceOperations::authorise(Connection* connection, std::string_view token, std::string& account) {
  // A missing token is refused before any database work.
  if (token.empty()) return refused(Refusal::token, "请先登录");
  switch (token_member(connection, token, account)) {
    case TokenCheck::valid: return {};
    case TokenCheck::unknown: return refused(Refusal::token, "登录已失效，请重新登录");
    // When the token store could not be read, the refusal comes from the connection's last error
    // instead of a token refusal.
    case TokenCheck::unreachable: break;
  }
  return refusal_for_error(community::db_last_error(connection));
}

Answer ServiceOperations::limit(Connection* connection, const RateLimiter& by_address, const RateLimiter& by_account,
                                std::string_view address, std::string_view account) {
  // The address is counted first. The account is counted only while the address is still allowed,
  // so a blocked address uses up none of the account's attempts.
  int wait_s = by_address.attempt(connection, address);
  if (wait_s == 0) wait_s = by_account.attempt(connection, account);
  if (wait_s == 0) return {};
  // A negative value means the count itself failed. It becomes a refusal from the connection's
  // last error.
  if (wait_s < 0) return refusal_for_error(community::db_last_error(connection));
  Answer answer = refused(Refusal::rate_limited, "尝试次数过多，请稍后再试");
  answer.retry_after_s = wait_s;
  return answer;
}

Answer ServiceOperations::settings() {
  SessionPool::Lease lease = pool_.lease();
  if (!lease.connection()) return shortage(lease);
  community::SettingsRow row;
  community::SettingsOutcome outcome = community::SettingsOutcome::read;
  // When the read fails, the outcome tells a server that answered apart from one that did not. The
  // texts below are filled from whatever the row holds either way.
  if (!community::read_settings_row(lease.connection(), row)) {
    outcome = community::db_server_answered(lease.connection()) ? community::SettingsOutcome::unreadable
                                                                : community::SettingsOutcome::unreachable;
  }
  Answer answer = outcome_answer(outcome, {});
  answer.texts = {{"latest_version", row.latest_version},
                  {"announcement", row.announcement},
                  {"update_notes", row.update_notes},
                  {"download_url", row.download_url}};
  return answer;
}

Answer ServiceOperations::category(std::int64_t category, std::int64_t offset, std::int64_t limit) {
  // The values are checked before a session is leased, so a bad request holds none. A limit of 0
  // is allowed and gives the count with no rows. The offset has no upper bound.
  if (category < 0 || category > 3 || offset < 0 || limit < 0 || limit > max_page_rows) {
    return refused(Refusal::field, "请求的值超出范围");
  }
  SessionPool::Lease lease = pool_.lease();
  Connection* connection = lease.connection();
  if (!connection) return shortage(lease);
  // The cast is in range because the category was checked to be 0..3 above.
  const auto table = static_cast<community::sql::Category>(category);
  Answer answer;
  std::string count_text;
  // The count and the page are read in one transaction, so they agree.
  const community::TransactionResult result = community::db_transaction(connection, [&] {
    // Clearing at the start of the body leaves the page holding only the rows of the body's latest
    // run.
    answer.rows.clear();
    if (!community::db_execute(connection, community::sql::category_count(table))) {
      return community::TransactionEnd::roll_back;
    }
    community::RecordSetPtr counted = community::db_get_record_set(connection);
    community::db_read_column(counted.get(), 0, count_text);
    // The MySQL-style LIMIT takes offset,count. For example, offset 100 with limit 50 gives rows
    // 100 to 149 of the list.
    if (!community::db_execute(connection, community::sql::category_list(table) + " LIMIT " + std::to_string(offset) +
                                               "," + std::to_string(limit))) {
      return community::TransactionEnd::roll_back;
    }
    community::RecordSetPtr rows = community::db_get_record_set(connection);
    read_rows(rows.get(), answer.rows);
    return community::TransactionEnd::commit;
  });
  // An unconfirmed end is treated like a commit, since both reads were already taken.
  if (result != community::TransactionResult::committed && result != community::TransactionResult::unconfirmed) {
    return refusal_for_error(community::db_last_error(connection));
  }
  // listing is set even with no rows, so an empty page still shows as a list.
  answer.listing = true;
  answer.numbers = {{"count", community::text_to_int(count_text)}};
  return answer;
}

Answer ServiceOperations::open(std::string_view token, std::string_view publisher) {
  // The visitor path needs no session and charges nothing. reader_balance is still present, but
  // empty.
  if (token.empty()) {
    const community::OpeningResult opening = community::visitor_opening(publisher);
    Answer answer = outcome_answer(opening.outcome, opening.message);
    answer.texts = {{"reader_balance", ""}};
    return answer;
  }
  SessionPool::Lease lease = pool_.lease();
  Connection* connection = lease.connection();
  if (!connection) return shortage(lease);
  std::string account;
  if (Answer refusal = authorise(connection, token, account); refusal.refusal != Refusal::none) return refusal;
  std::string balance;
  // The charge falls on the account the token names, never on one taken from the request, and
  // balance is filled with the reader's balance.
  const community::OpeningResult opening = community::pay_for_opening(connection, account, publisher, balance);
  Answer answer = outcome_answer(opening.outcome, opening.message);
  answer.texts = {{"reader_balance", balance}};
  return answer;
}

Answer ServiceOperations::member(std::string_view token) {
  SessionPool::Lease lease = pool_.lease();
  Connection* connection = lease.connection();
  if (!connection) return shortage(lease);
  std::string account;
  if (Answer refusal = authorise(connection, token, account); refusal.refusal != Refusal::none) return refusal;
  community::MemberTexts texts;
  // If the read fails, a server that answered means the member's row is missing.
  if (!community::read_member_texts(connection, account, texts).read) {
    // The token names a member whose row is gone: his session is over.
    if (community::db_server_answered(connection)) return refused(Refusal::token, "登录已失效，请重新登录");
    return refusal_for_error(community::db_last_error(connection));
  }
  Answer answer;
  answer.texts = {{"coins", texts.coins}, {"submissions", texts.submissions}, {"receipt", texts.receipt}};
  return answer;
}

Answer ServiceOperations::log_in(std::string_view address, std::string_view account, std::string_view password) {
  SessionPool::Lease lease = pool_.lease();
  Connection* connection = lease.connection();
  // The session is leased before the limits because the attempt counts are kept in the database.
  if (!connection) return shortage(lease);
  // Attempts are counted before the password is checked, so wrong passwords use up the limit.
  if (Answer refusal = limit(connection, log_in_by_address_, log_in_by_account_, address, account);
      refusal.refusal != Refusal::none) {
    return refusal;
  }
  bool stored_plain = false;
  community::LogInResult result =
      community::check_log_in(connection, account, password, [&](std::string_view stored, std::string_view typed) {
        stored_plain = !is_password_hash(stored);
        return password_matches(stored, typed);
      });
  if (result.outcome != community::LogInOutcome::logged_in) return outcome_answer(result.outcome, result.message);
  // A plain password is rehashed only after a successful log-in, using the typed password that has
  // just matched.
  if (stored_plain) rehash(connection, account, password);
  const std::string token = new_token();
  // A token that cannot be stored is answered as a server_failure outcome rather than a refusal,
  // so no token reaches the caller.
  if (!store_token(connection, token, account, token_lifetime_s_)) {
    return outcome_answer(community::LogInOutcome::server_failure,
                          community::server_failure_text(community::db_last_error(connection)));
  }
  Answer answer = outcome_answer(result.outcome, result.message);
  answer.texts = {{"token", token}};
  // expires_in reports the configured lifetime in seconds.
  answer.numbers = {{"expires_in", token_lifetime_s_}};
  return answer;
}

Answer ServiceOperations::log_out(std::string_view token) {
  SessionPool::Lease lease = pool_.lease();
  Connection* connection = lease.connection();
  if (!connection) return shortage(lease);
  std::string account;
  if (Answer refusal = authorise(connection, token, account); refusal.refusal != Refusal::none) return refusal;
  // The delete comes after authorise, so an unknown token gets a token refusal rather than a
  // logged-out answer.
  if (!delete_token(connection, token)) return refusal_for_error(community::db_last_error(connection));
  Answer answer;
  answer.outcome = std::string(community::logged_out_name);
  return answer;
}

Answer ServiceOperations::register_account(std::string_view address, std::string_view account,
                                           std::string_view password) {
  {
    // The session is given back while the hash is made below.
    SessionPool::Lease lease = pool_.lease();
    // This first lease ends with the block, so the slow hash below holds no session. The attempt
    // is counted even for credentials too short to register.
    if (!lease.connection()) return shortage(lease);
    if (Answer refusal =
            limit(lease.connection(), registration_by_address_, registration_by_account_, address, account);
        refusal.refusal != Refusal::none) {
      return refusal;
    }
  }
  // The hash is made before the row is written, and only for credentials that can be registered.
  std::string hash;
  // For short credentials no hash is made, and the callback hands on the empty text.
  if (credentials_long_enough(account, password)) {
    hash = hash_password(password);
    if (hash.empty()) return refused(Refusal::internal, "服务器繁忙，请稍后重试");
  }
  // A second lease is taken for the write. It may wait, or be refused as busy, after the attempt
  // has already been counted.
  SessionPool::Lease lease = pool_.lease();
  Connection* connection = lease.connection();
  if (!connection) return shortage(lease);
  const community::RegistrationResult result =
      community::register_account(connection, account, password, [&](std::string_view) { return hash; });
  return outcome_answer(result.outcome, result.message);
}

Answer ServiceOperations::transfer(std::string_view token, std::string_view recipient, std::string_view amount_text) {
  SessionPool::Lease lease = pool_.lease();
  Connection* connection = lease.connection();
  if (!connection) return shortage(lease);
  std::string account;
  if (Answer refusal = authorise(connection, token, account); refusal.refusal != Refusal::none) return refusal;
  // The amount is passed on unparsed. The message is built from the outcome together with the
  // connection's last error.
  const community::TransferOutcome outcome = community::transfer_coins(connection, account, recipient, amount_text);
  return outcome_answer(outcome, community::transfer_message(outcome, community::db_last_error(connection)));
}

Answer ServiceOperations::submit(std::string_view token, const SubmissionFields& fields) {
  SessionPool::Lease lease = pool_.lease();
  Connection* connection = lease.connection();
  if (!connection) return shortage(lease);
  std::string account;
  if (Answer refusal = authorise(connection, token, account); refusal.refusal != Refusal::none) return refusal;
  const community::SubmissionResult result = community::submit_single_proposal(
      connection, account, {fields.title, fields.description, fields.address, fields.category});
  return outcome_answer(result.outcome, result.message);
}

Answer ServiceOperations::visit(std::string_view address, std::string_view site_id) {
  SessionPool::Lease lease = pool_.lease();
  Connection* connection = lease.connection();
  if (!connection) return shortage(lease);
  Answer answer;
  answer.texts = {
      {"site_id", community::count_visit_from(connection, site_id, [address] { return std::string(address); })}};
  return answer;
}

}  // namespace service
