/*
 * Counts a client start on the statistics database. It reads the site's page-view count, stored
 * address and counting state, raises the counter by one, and logs the visitor's public address
 * with the month and day when it differs from the stored one. The address comes from a callback,
 * so count_visit_from can run without the network. VisitCounter supplies a callback that fetches
 * the configured page off the user-interface thread and keeps the text between the first "[" and
 * "]". text_between, with its quote-word substitution, does the parsing.
 */
#include "community/visit_stats.h"

#include "community/statements.h"
#include "deployment.h"
#include "platform/net.h"
#include "platform/services.h"
#include "platform/text.h"

#include <utility>

namespace community {
namespace {

// Each "#引号" becomes a double quote, so "a#引号b" becomes a"b; the search resumes one past the
// inserted quote.
std::string with_quotes(std::string_view delimiter) {
  static constexpr std::string_view kQuoteWord = "#引号";
  std::string out(delimiter);
  for (std::size_t at = out.find(kQuoteWord); at != std::string::npos; at = out.find(kQuoteWord, at + 1)) {
    out.replace(at, kQuoteWord.size(), "\"");
  }
  return out;
}

// Chooses between the platform's case-ignoring search and a plain find; both return npos when
// nothing is found.
std::size_t find_from(std::string_view text, std::string_view what, std::size_t from, bool ignore_case) {
  return ignore_case ? platform::text::find_ignoring_ascii_case(text, what, from) : text.find(what, from);
}

// The first row's value of one column of a select, or "" (the read rule keeps the start value).
void read_first(Connection* connection, const std::string& select,
                std::initializer_list<std::pair<std::string_view, std::string*>> columns) {
  // The select's result is not checked: each listed column is read from the first row into the
  // string it points to.
  db_execute(connection, select);
  RecordSetPtr rows = db_get_record_set(connection);
  for (const auto& [column, value] : columns) db_read_field(rows.get(), column, *value);
}

std::string fetch_page(const VisitCounterSettings& settings) {
  platform::net::HttpOptions options;
  options.version = platform::net::HttpVersion::http_1_0;
  options.no_cache = true;
  options.connect_timeout_ms = settings.connect_timeout_ms;
  options.total_timeout_ms = settings.total_timeout_ms;
  // The page may be slow: the request waits where the statements wait, off the user-interface
  // thread.
  platform::net::HttpResult page;
  // The shift caps the page body at 1,048,576 bytes.
  db_run_blocking([&] { page = platform::net::http_get(settings.ip_page_url, options, 1u << 20); });
  // A transport error gives an empty page, which text_between then turns into an empty address.
  return page.error == platform::net::HttpError::none ? page.body : std::string();
}

}  // namespace

std::string text_between(std::string_view text, std::string_view left, std::string_view right, std::size_t start,
                         bool ignore_case) {
  const std::string l = with_quotes(left);
  const std::string r = with_quotes(right);
  std::size_t p = find_from(text, l, start, ignore_case);
  if (p == std::string_view::npos) return {};
  p += l.size();
  // The right delimiter is searched only after the left one ends, so the two can never overlap.
  std::size_t q = find_from(text, r, p, ignore_case);
  if (q == std::string_view::npos) return {};
  return std::string(text.substr(p, q - p));
}

VisitCounterSettings deployment_visit_counter() {
  VisitCounterSettings settings;
  settings.ip_page_url = deployment::ip_page_url;
  return settings;
}

VisitCounter::VisitCounter(VisitCounterSettings settings) : settings_(std::move(settings)) {}

std::string VisitCounter::count(std::string_view site_id) {
  // A new connection is opened on each call and replaces the one kept before.
  connection_ = connect(settings_.database);
  return count_visit_from(connection_.get(), site_id, [this] { return text_between(fetch_page(settings_), "[", "]"); });
}

std::string count_visit_from(Connection* stats, std::string_view site_id, const std::function<std::string()>& address) {
  std::string page_views, stored_address, state;
  read_first(stats, sql::stats_account_select(stats, site_id), {{"PV", &page_views}, {"IP", &stored_address}});
  read_first(stats, sql::stats_state_select(stats, site_id), {{"状态", &state}});
  // Any other state, including "" from a row that could not be read, returns before anything is
  // written or any page is fetched.
  if (state != "正常") return std::string(site_id);

  const platform::services::LocalDate today = platform::services::local_date();
  // A counter at the 64-bit maximum stays where it is.
  if (const std::optional<std::int64_t> views = checked_sum(text_to_int(page_views), 1)) {
    sql::db_update(stats, sql::page_views_update(stats, site_id, *views));
  }

  // The address is asked for only after the state check, so a site that is not counted never
  // triggers the page fetch.
  const std::string visitor = address();
  // An empty answer from a failed fetch still differs from a stored non-empty address, so it is
  // logged.
  if (visitor != stored_address) {
    sql::db_insert(stats, sql::visit_address_insert(stats, site_id, visitor, today.month, today.day));
  }
  return std::string(site_id);
}

}  // namespace community
