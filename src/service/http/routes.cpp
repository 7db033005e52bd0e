/*
 * Turns each protocol call into a POST route: the body must parse as a JSON object, a CallRequest
 * then hands the call GBK text fields, integer fields, the bearer token and the caller's address,
 * and the call's Answer is written back as JSON with GBK converted to UTF-8. A field the call
 * cannot use throws BadRequest, which serve catches per request as a 400; any other exception
 * reaches the server's exception handler as a 500. A thread-local start time set before routing
 * lets the logger report each request's milliseconds.
 */
#include "service/http/routes.h"

#include "service/http/wire_text.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>

namespace service {
namespace {

using nlohmann::json;

// The caller's address: the peer's, or, when the peer is a trusted proxy that says whom it
// forwards, the last address of its X-Forwarded-For (the one the proxy itself saw; earlier
// entries come from the caller and prove nothing).
std::string caller_address(const httplib::Request& request, const std::vector<std::string>& trusted_proxies) {
  if (std::find(trusted_proxies.begin(), trusted_proxies.end(), request.remote_addr) == trusted_proxies.end() ||
      !request.has_header("X-Forwarded-For")) {
    return request.remote_addr;
  }
  const std::string forwarded = request.get_header_value("X-Forwarded-For");
  const auto comma = forwarded.rfind(',');
  std::string_view last = std::string_view(forwarded).substr(comma == std::string::npos ? 0 : comma + 1);
  while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
  while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
  // A header ending in a comma or in spaces leaves nothing after trimming, so the peer's address
  // is used.
  return last.empty() ? request.remote_addr : std::string(last);
}

// A request the routes refuse before calling the service.
struct BadRequest {
  std::string code;
  std::string message;
};

// The request as a call sees it: its body, token and caller.
class CallRequest {
 public:
  // Holds a reference to the httplib request, so it lives only as long as serve's call and must
  // not be kept past it.
  CallRequest(const httplib::Request& request, json body, std::string address)
      : request_(request), body_(std::move(body)), address_(std::move(address)) {}

  // A string field in GBK.
  std::string text(const char* name) const {
    const auto field = body_.find(name);
    if (field == body_.end() || !field->is_string())
      throw BadRequest{"field", std::string("字段 ") + name + " 缺少或不是字符串"};
    std::string gbk;
    if (!wire_to_gbk(field->get_ref<const std::string&>(), gbk)) {
      throw BadRequest{"encoding", std::string("字段 ") + name + " 含有无法保存的字符"};
    }
    return gbk;
  }

  std::int64_t number(const char* name) const {
    const auto field = body_.find(name);
    // An unsigned value above the int64 maximum, such as 9223372036854775808, is refused here
    // instead of wrapping negative in the get below.
    if (field == body_.end() || !field->is_number_integer() ||
        (field->is_number_unsigned() && field->get<std::uint64_t>() > std::numeric_limits<std::int64_t>::max())) {
      throw BadRequest{"field", std::string("字段 ") + name + " 缺少或不是整数"};
    }
    return field->get<std::int64_t>();
  }

  // The bearer token; empty when the request carries none. An Authorization header of any other
  // form stands for a token nobody holds, so it is refused rather than taken for a visitor.
  std::string token() const {
    if (!request_.has_header("Authorization")) return {};
    const std::string header = request_.get_header_value("Authorization");
    constexpr std::string_view scheme = "Bearer ";
    if (header.starts_with(scheme) && header.size() > scheme.size()) return header.substr(scheme.size());
    // Also reached by "Bearer " with nothing after it; "-" is non-empty, so the operation treats
    // it as a token and refuses it.
    return "-";
  }

  const std::string& address() const { return address_; }

 private:
  const httplib::Request& request_;
  json body_;
  std::string address_;
};

using Call = std::function<Answer(const CallRequest& request)>;

void write_error(httplib::Response& response, int status, const std::string& code, const std::string& message) {
  response.status = status;
  response.set_content(json{{"error", code}, {"message", message}}.dump(), "application/json");
}

int status_of(Refusal refusal) {
  switch (refusal) {
    case Refusal::none: return 200;
    case Refusal::field: return 400;
    case Refusal::token: return 401;
    case Refusal::rate_limited: return 429;
    // Both database shortages answer 503; internal and any value outside the listed ones fall
    // through to 500.
    case Refusal::busy:
    case Refusal::unreachable: return 503;
    case Refusal::internal: break;
  }
  return 500;
}

std::string code_of(Refusal refusal) {
  switch (refusal) {
    case Refusal::none: return {};
    case Refusal::field: return "field";
    case Refusal::token: return "token";
    case Refusal::rate_limited: return "rate_limited";
    case Refusal::busy: return "busy";
    case Refusal::unreachable: return "unreachable";
    case Refusal::internal: break;
  }
  return "internal";
}

void write_answer(httplib::Response& response, const Answer& answer) {
  if (answer.refusal != Refusal::none) {
    if (answer.refusal == Refusal::rate_limited) {
      response.set_header("Retry-After", std::to_string(answer.retry_after_s));
    }
    write_error(response, status_of(answer.refusal), code_of(answer.refusal), gbk_to_wire(answer.message));
    return;
  }
  json body{{"outcome", answer.outcome}, {"message", gbk_to_wire(answer.message)}};
  // Texts and then numbers are assigned after outcome and message, so a name repeated among them
  // replaces the earlier value; a number wins over a text of the same name.
  for (const auto& [name, value] : answer.texts) body[name] = gbk_to_wire(value);
  for (const auto& [name, value] : answer.numbers) body[name] = value;
  // With listing set, rows is always present, as an empty array when the answer has no rows.
  if (answer.listing) {
    json rows = json::array();
    for (const auto& row : answer.rows) {
      json cells = json::array();
      for (const std::string& cell : row) cells.push_back(gbk_to_wire(cell));
      rows.push_back(std::move(cells));
    }
    body["rows"] = std::move(rows);
  }
  response.status = 200;
  // Compact output; the replace handler substitutes invalid UTF-8 with U+FFFD instead of letting
  // dump throw.
  response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void serve(const httplib::Request& request, httplib::Response& response, const Call& call,
           const std::vector<std::string>& trusted_proxies) {
  // Parsing without exceptions returns a discarded value on bad JSON; an empty body lands there
  // too, and arrays or scalars are refused as not objects.
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    write_error(response, 400, "malformed", "请求不是 JSON 对象");
    return;
  }
  try {
    // Fields are read while the call builds the operation's arguments, so a missing one throws
    // before the operation runs.
    write_answer(response, call(CallRequest(request, std::move(body), caller_address(request, trusted_proxies))));
  } catch (const BadRequest& bad) {
    write_error(response, 400, bad.code, bad.message);
  }
}

}  // namespace

void add_routes(httplib::Server& server, ServiceOperations& operations,
                const std::vector<std::string>& trusted_proxies) {
  // The lambdas refer to operations, so it must outlive the server; each entry becomes the route
  // /v1/ followed by its name, such as /v1/log-in.
  const std::pair<const char*, Call> calls[] = {
      {"settings", [&](const CallRequest&) { return operations.settings(); }},
      {"category",
       [&](const CallRequest& r) {
         // These arguments are evaluated in unspecified order, so with several fields missing,
         // which one the 400 names is not fixed.
         return operations.category(r.number("category"), r.number("offset"), r.number("limit"));
       }},
      {"open", [&](const CallRequest& r) { return operations.open(r.token(), r.text("publisher")); }},
      {"member", [&](const CallRequest& r) { return operations.member(r.token()); }},
      {"log-in",
       [&](const CallRequest& r) { return operations.log_in(r.address(), r.text("account"), r.text("password")); }},
      {"log-out", [&](const CallRequest& r) { return operations.log_out(r.token()); }},
      {"register",
       [&](const CallRequest& r) {
         return operations.register_account(r.address(), r.text("account"), r.text("password"));
       }},
      {"transfer",
       [&](const CallRequest& r) { return operations.transfer(r.token(), r.text("recipient"), r.text("amount")); }},
      {"submit",
       [&](const CallRequest& r) {
         return operations.submit(r.token(),
                                  {r.text("title"), r.text("description"), r.text("address"), r.text("category")});
       }},
      {"visit", [&](const CallRequest& r) { return operations.visit(r.address(), r.text("site_id")); }},
  };
  for (const auto& [name, routine] : calls) {
    const Call call = routine;  // a copy for the route: a structured binding cannot be captured
    server.Post(std::string("/v1/") + name,
                [call, trusted_proxies](const httplib::Request& request, httplib::Response& response) {
                  serve(request, response, call, trusted_proxies);
                });
  }
}

namespace {

// When the request being served on this thread started; zero before its routing began.
thread_local std::chrono::steady_clock::time_point request_start{};

}  // namespace

void add_refusals_and_log(httplib::Server& server, const std::vector<std::string>& trusted_proxies) {
  server.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    request_start = std::chrono::steady_clock::now();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
        // A body already set means a route wrote its own error, such as a 400 from serve, so it is
        // left as it is.
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;  // a route's own refusal
        if (response.status == 413) {
          write_error(response, 413, "too_large", "请求太大");
        } else if (response.status == 404) {
          write_error(response, 404, "not_found", "没有这个调用");
        } else {
          // Any other status httplib raises keeps its number and is reported as malformed.
          write_error(response, response.status, "malformed", "请求格式错误");
        }
        return httplib::Server::HandlerResponse::Handled;
      }));
  server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
    // Reached by any exception that escapes a route, BadRequest being caught earlier in serve; the
    // exception itself is not examined.
    write_error(response, 500, "internal", "服务内部错误");
  });
  server.set_logger([trusted_proxies](const httplib::Request& request, const httplib::Response& response) {
    long long ms = -1;
    // With no start stamped on this thread since the last log line, the time is logged as -1.
    if (request_start != std::chrono::steady_clock::time_point{}) {
      ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - request_start)
               .count();
    }
    // Cleared so that a later request whose routing never stamped a start does not measure from
    // this one.
    request_start = {};
    std::fprintf(stderr, "%s %s %d %lldms %s\n", request.method.c_str(), request.path.c_str(), response.status, ms,
                 caller_address(request, trusted_proxies).c_str());
  });
}

}  // namespace service
