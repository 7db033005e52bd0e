#include "community/service_community.h"

#include "call_runner.h"
#include "community/outcome_names.h"
#include "community/server_failure.h"
#include "platform/net.h"
#include "platform/services.h"
#include "platform/text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace community {

using json = nlohmann::json;

struct ServiceCommunity::Answer {
  enum class Kind {
    answered,     // 200 with a JSON object: `fields`
    refused,      // the service refused the call: `message` says why
    unreachable,  // no instance was reached: nothing was carried out
    lost,         // sent, but no usable answer came: it may have been carried out
  };
  Kind kind = Kind::unreachable;
  json fields = json::object();
  std::string message;  // GBK: the answer's text, or the text for a failure

  bool reached() const { return kind == Kind::answered || kind == Kind::refused; }
};

namespace {

using Answer = ServiceCommunity::Answer;

// The largest page of a category listing the service hands out.
constexpr std::int64_t kCategoryPage = 5000;

std::string utf8(std::string_view gbk) { return platform::text::gbk_to_utf8(gbk); }

// A JSON object's text; strings were made UTF-8 by utf8(), so nothing is replaced.
std::string body_of(const json& object) { return object.dump(-1, ' ', false, json::error_handler_t::replace); }

// A string field of the answer as GBK; false, with `text` unchanged, when it is missing or not
// a string.
bool read_text(const json& object, const char* name, std::string& text) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return false;
  text = platform::text::utf8_to_gbk(found->get_ref<const std::string&>());
  return true;
}

std::string text_or_empty(const json& object, const char* name) {
  std::string text;
  read_text(object, name, text);
  return text;
}

// The answer's outcome as the enumeration `Outcome`; false for a missing or unknown name.
template <typename Outcome>
bool read_outcome(const Answer& answer, Outcome& outcome) {
  const auto found = answer.fields.find("outcome");
  if (found == answer.fields.end() || !found->is_string()) return false;
  return outcome_from_name(found->get_ref<const std::string&>(), outcome);
}

// The text for a call that did not end in a known outcome: the service's own words when it
// refused the call, the direct mode's unreachable text otherwise.
std::string failure_text(const Answer& answer) {
  if (answer.kind == Answer::Kind::refused && !answer.message.empty()) return answer.message;
  return std::string(server_unreachable_text);
}

std::size_t random_index(std::size_t count) {
  if (count <= 1) return 0;
  std::random_device seed;
  return std::uniform_int_distribution<std::size_t>(0, count - 1)(seed);
}

// One page of a category's rows, read lazily: the listing's reading routine owns it.
struct CategoryPager {
  std::function<Answer(std::int64_t offset)> fetch;
  std::int64_t count = 0;
  std::int64_t offset = 0;  // of the first row in `rows`
  json rows = json::array();
  std::size_t next = 0;  // in `rows`
  bool exhausted = false;

  void take(const json& page) {
    const auto found = page.find("rows");
    rows = (found != page.end() && found->is_array()) ? *found : json::array();
    next = 0;
    if (rows.empty()) exhausted = true;
  }

  // The next row into `cells`; past the last row (or when a page cannot be read) `cells` keeps
  // its texts, as a cursor at the end reads the last row again.
  void read_next(ResourceCells& cells) {
    if (next >= rows.size() && !exhausted) {
      const std::int64_t following = offset + static_cast<std::int64_t>(rows.size());
      if (following >= count) {
        exhausted = true;
      } else {
        const Answer answer = fetch(following);
        if (answer.kind != Answer::Kind::answered) {
          exhausted = true;
        } else {
          offset = following;
          take(answer.fields);
        }
      }
    }
    if (next >= rows.size()) return;
    const json& row = rows[next++];
    if (!row.is_array()) return;
    for (std::size_t c = 0; c < cells.size() && c < row.size(); ++c) {
      if (row[c].is_string()) cells[c] = platform::text::utf8_to_gbk(row[c].get_ref<const std::string&>());
    }
  }
};

}  // namespace

ServiceCommunity::ServiceCommunity(ServiceAddress address)
    : ServiceCommunity(std::move(address), static_cast<std::size_t>(-1)) {}

ServiceCommunity::ServiceCommunity(ServiceAddress address, std::size_t first) : address_(std::move(address)) {
  const std::size_t count = address_.urls.size();
  current_ = first < count ? first : random_index(count);
}

ServiceCommunity::Answer ServiceCommunity::send(std::string_view name, const std::string& body, bool with_token) {
  platform::net::HttpPostOptions options;
  options.ca_pem = address_.ca_pem;
  options.connect_timeout_ms = address_.connect_timeout_ms;
  options.total_timeout_ms = address_.total_timeout_ms;
  if (with_token && !token_.empty()) options.header_block = "Authorization: Bearer " + token_;

  Answer answer;
  const std::size_t count = address_.urls.size();
  const std::uint32_t started = platform::services::milliseconds_since_start();
  for (std::size_t tried = 0; tried < count; ++tried) {
    // The next address gets what is left of the call's time.
    const std::uint32_t spent = platform::services::milliseconds_since_start() - started;
    if (address_.total_timeout_ms != 0) {
      if (spent >= address_.total_timeout_ms) break;
      options.total_timeout_ms = address_.total_timeout_ms - spent;
      options.connect_timeout_ms = std::min(address_.connect_timeout_ms, options.total_timeout_ms);
    }
    const std::size_t index = (current_ + tried) % count;
    const std::string url = address_.urls[index] + "/v1/" + std::string(name);
    platform::net::HttpPostResult result;
    run_call([&] { result = platform::net::http_post(url, body, options); });
    if (result.error != platform::net::HttpError::none) {
      if (result.request_sent) {
        answer.kind = Answer::Kind::lost;
        break;
      }
      continue;  // this instance never saw the call: the next one may take it
    }
    current_ = index;
    json parsed = json::parse(result.body, nullptr, false);
    if (!parsed.is_object()) {
      // The service answers every call with a JSON object: anything else comes from something
      // between (a proxy whose instance died under the call), so the call may have been carried
      // out.
      answer.kind = Answer::Kind::lost;
      break;
    }
    answer.message = text_or_empty(parsed, "message");
    answer.kind = result.status == 200 ? Answer::Kind::answered : Answer::Kind::refused;
    if (answer.kind == Answer::Kind::refused && answer.message.empty()) {
      answer.message = "服务器拒绝了该操作（" + text_or_empty(parsed, "error") + "）";
    }
    answer.fields = std::move(parsed);
    break;
  }
  if (!answer.reached()) answer.message = std::string(server_unreachable_text);
  return answer;
}

ServiceCommunity::Answer ServiceCommunity::call(std::string_view name, const std::string& body, bool with_token) {
  Answer answer = send(name, body, with_token);
  // The rest of start-up waited for the service: it runs once the service has answered.
  if (answer.reached() && late_start_) std::exchange(late_start_, nullptr)();
  return answer;
}

void ServiceCommunity::open() {}  // nothing to open: every call finds its own way

std::string ServiceCommunity::count_visit(std::string_view site_id) {
  const Answer answer = call("visit", body_of({{"site_id", utf8(site_id)}}), false);
  std::string counted(site_id);
  if (answer.kind == Answer::Kind::answered) read_text(answer.fields, "site_id", counted);
  return counted;
}

SettingsOutcome ServiceCommunity::read_settings(SettingsRow& settings) {
  const Answer answer = call("settings", "{}", false);
  SettingsOutcome outcome = SettingsOutcome::unreachable;
  if (answer.kind != Answer::Kind::answered || !read_outcome(answer, outcome)) return SettingsOutcome::unreachable;
  if (outcome != SettingsOutcome::read) return outcome;
  SettingsRow read = settings;
  if (!read_text(answer.fields, "latest_version", read.latest_version)) return SettingsOutcome::unreadable;
  read_text(answer.fields, "announcement", read.announcement);
  read_text(answer.fields, "update_notes", read.update_notes);
  read_text(answer.fields, "download_url", read.download_url);
  settings = std::move(read);
  return SettingsOutcome::read;
}

void ServiceCommunity::set_late_start(std::function<void()> routine) { late_start_ = std::move(routine); }

void ServiceCommunity::reach() {
  // At most one try a second, as the direct mode's reconnect.
  constexpr std::uint32_t kRetryPauseMs = 1000;
  const std::uint32_t now = platform::services::milliseconds_since_start();
  if (!late_start_ || (last_reach_ms_ != 0 && now - last_reach_ms_ < kRetryPauseMs)) return;
  last_reach_ms_ = now;
  call("settings", "{}", false);
}

CategoryListing ServiceCommunity::list_category(sql::Category category) {
  const int category_value = static_cast<int>(category);
  auto page_body = [category_value](std::int64_t offset) {
    return body_of({{"category", category_value}, {"offset", offset}, {"limit", kCategoryPage}});
  };
  const Answer first = call("category", page_body(0), false);
  if (first.kind != Answer::Kind::answered) return {.failure = failure_text(first)};
  const auto count = first.fields.find("count");
  if (count == first.fields.end() || !count->is_number_integer()) {
    return {.failure = std::string(server_unreachable_text)};
  }
  auto pager = std::make_shared<CategoryPager>();
  pager->count = std::max<std::int64_t>(count->get<std::int64_t>(), 0);
  pager->take(first.fields);
  pager->fetch = [this, page_body](std::int64_t offset) { return call("category", page_body(offset), false); };
  CategoryListing listing{.listed = true, .count = pager->count};
  listing.read_next = [pager](ResourceCells& cells) { pager->read_next(cells); };
  return listing;
}

OpeningResult ServiceCommunity::pay_for_opening(std::string_view reader, std::string_view publisher,
                                                std::string& reader_balance) {
  // The official account's resources are free: they need no call.
  if (publisher == official_account) return {OpeningOutcome::open, {}};
  // Without a member logged in no token goes: the service takes the reader for a visitor.
  const Answer answer = call("open", body_of({{"publisher", utf8(publisher)}}), !reader.empty());
  OpeningOutcome outcome = OpeningOutcome::server_failure;
  if (answer.kind != Answer::Kind::answered || !read_outcome(answer, outcome)) {
    // An answer that was lost leaves the resource closed: the member may open it again.
    return {OpeningOutcome::server_failure, failure_text(answer)};
  }
  read_text(answer.fields, "reader_balance", reader_balance);
  return {outcome, answer.message};
}

MemberTextsRead ServiceCommunity::read_member_texts(std::string_view, MemberTexts& texts) {
  if (token_.empty()) return {.failure = "账号不存在"};  // no member logged in: as for a row that is gone
  const Answer answer = call("member", "{}", true);
  if (answer.kind != Answer::Kind::answered) return {.failure = failure_text(answer)};
  MemberTexts read = texts;
  if (!read_text(answer.fields, "coins", read.coins) || !read_text(answer.fields, "submissions", read.submissions) ||
      !read_text(answer.fields, "receipt", read.receipt)) {
    return {.failure = failure_text(answer)};
  }
  texts = std::move(read);
  return {.read = true};
}

LogInResult ServiceCommunity::log_in(std::string_view account, std::string_view password) {
  const Answer answer = call("log-in", body_of({{"account", utf8(account)}, {"password", utf8(password)}}), false);
  LogInOutcome outcome = LogInOutcome::server_failure;
  if (answer.kind != Answer::Kind::answered || !read_outcome(answer, outcome)) {
    return {LogInOutcome::server_failure, failure_text(answer)};
  }
  if (outcome == LogInOutcome::logged_in) {
    std::string token;
    if (!read_text(answer.fields, "token", token) || token.empty()) {
      return {LogInOutcome::server_failure, std::string(server_unreachable_text)};
    }
    token_ = std::move(token);
  }
  return {outcome, answer.message};
}

RegistrationResult ServiceCommunity::register_account(std::string_view account, std::string_view password) {
  const Answer answer = call("register", body_of({{"account", utf8(account)}, {"password", utf8(password)}}), false);
  RegistrationOutcome outcome = RegistrationOutcome::server_failure;
  if (answer.kind != Answer::Kind::answered || !read_outcome(answer, outcome)) {
    return {RegistrationOutcome::server_failure, failure_text(answer)};
  }
  return {outcome, answer.message};
}

TransferResult ServiceCommunity::transfer(std::string_view, std::string_view recipient, std::string_view amount_text) {
  const Answer answer =
      call("transfer", body_of({{"recipient", utf8(recipient)}, {"amount", utf8(amount_text)}}), true);
  if (answer.kind == Answer::Kind::lost) {
    // The service may have moved the coins: the member is told as when a commit's answer is lost.
    return {TransferOutcome::unconfirmed, transfer_message(TransferOutcome::unconfirmed, 0)};
  }
  TransferOutcome outcome = TransferOutcome::server_failure;
  if (answer.kind != Answer::Kind::answered || !read_outcome(answer, outcome)) {
    return {TransferOutcome::server_failure, failure_text(answer)};
  }
  return {outcome, answer.message};
}

SubmissionResult ServiceCommunity::submit(std::string_view, const Proposal& proposal) {
  const Answer answer = call("submit",
                             body_of({{"title", utf8(proposal.title)},
                                      {"description", utf8(proposal.description)},
                                      {"address", utf8(proposal.address)},
                                      {"category", utf8(proposal.category)}}),
                             true);
  if (answer.kind == Answer::Kind::lost) {
    return {SubmissionOutcome::unconfirmed, std::string(submission_unconfirmed_text)};
  }
  SubmissionOutcome outcome = SubmissionOutcome::failed;
  if (answer.kind != Answer::Kind::answered || !read_outcome(answer, outcome)) {
    return {SubmissionOutcome::failed, failure_text(answer)};
  }
  return {outcome, answer.message};
}

}  // namespace community
