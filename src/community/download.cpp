// The download of a new program file: one HTTP GET, its body saved block by block into a
// partial file that becomes the program file only when it is complete.
#include "community/download.h"

#include "community/update_signature.h"
#include "platform/net.h"
#include "platform/services.h"
#include "platform/text.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace community {

namespace net = platform::net;
namespace services = platform::services;
namespace text = platform::text;

namespace {

constexpr std::string_view partial_suffix = ".part";

bool is_web_address(std::string_view url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (text::starts_with_ignoring_ascii_case(url, scheme) && url.size() > scheme.size()) return true;
  }
  return false;
}

std::int32_t clamped(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

// The file system's path of a GBK name. The native path is UTF-8, which a narrow string does
// not say on every system (Windows would read it in the ANSI code page).
std::filesystem::path fs_path(std::string_view gbk_path) {
  const std::string utf8 = services::native_path(gbk_path);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Size of a file in bytes, 0 when it does not exist.
std::int64_t file_size(std::string_view gbk_path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(fs_path(gbk_path), error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

bool rename_file(std::string_view from, std::string_view to) {
  std::error_code error;
  std::filesystem::rename(fs_path(from), fs_path(to), error);
  return !error;
}

void make_executable(std::string_view gbk_path) {
  using std::filesystem::perms;
  std::error_code error;
  std::filesystem::permissions(fs_path(gbk_path), perms::owner_exec | perms::group_exec | perms::others_exec,
                               std::filesystem::perm_options::add, error);
}

// The first byte a 206 response carries ("bytes 1000-24999/25000" -> 1000), -1 when unreadable.
std::int64_t content_range_start(std::string_view value) {
  if (!text::starts_with_ignoring_ascii_case(value, "bytes ")) return -1;
  value.remove_prefix(6);
  std::int64_t start = 0;
  std::size_t digits = 0;
  for (; digits < value.size() && value[digits] >= '0' && value[digits] <= '9' && digits < 18; ++digits) {
    start = start * 10 + (value[digits] - '0');
  }
  return (digits > 0 && digits < value.size() && value[digits] == '-') ? start : -1;
}

// One run of download_file.
class Download {
 public:
  Download(std::string_view url, std::string_view file_path, const ProgressRoutine& progress, std::int32_t start_offset,
           bool resume, const FileCheck& check)
      : url_(url),
        file_path_(file_path),
        partial_path_(std::string(file_path) + std::string(partial_suffix)),
        progress_(progress),
        check_(check),
        start_offset_(start_offset),
        // A partial file of another length than the offset would be corrupted by appending.
        resuming_(resume && start_offset >= 0 && file_size(partial_path_) == start_offset) {}

  DownloadResult run() {
    if (!is_web_address(url_)) return fail("更新地址无效", download_bad_address);
    if (DownloadResult opened = open_request(); opened.code != download_complete) return opened;
    if (!response_is_acceptable()) return request_.status() == 206 ? fail_incomplete() : fail_refused();
    if (!open_partial_file()) return fail_and_end("创建更新任务出错!");
    return save_body();
  }

 private:
  DownloadResult open_request() {
    net::HttpOptions options;
    options.header_block = download_header_block(start_offset_, resuming_);
    options.user_agent = "Agent" + std::to_string(services::milliseconds_since_start());
    options.no_cache = true;
    const net::HttpError error = request_.open(url_, options);
    if (error == net::HttpError::none) return {};
    // `failed` is the HTTP machinery itself; every other error concerns the address or server.
    if (error == net::HttpError::failed) return fail("Internet连接错误!", download_no_connection);
    return fail_and_end("不能打开该URL!");
  }

  // A whole body (200), or the rest of the partial file (206 from exactly its end).
  bool response_is_acceptable() {
    const int status = request_.status();
    if (status == 200) {
      resuming_ = false;
      return true;
    }
    return status == 206 && resuming_ && content_range_start(request_.header("Content-Range")) == start_offset_;
  }

  bool open_partial_file() {
    const auto mode = resuming_ ? services::OutputFile::Mode::append : services::OutputFile::Mode::replace;
    if (!file_.open(partial_path_, mode, services::FileAccess::executable)) return false;
    offset_ = resuming_ ? start_offset_ : 0;
    done_ = offset_;
    return true;
  }

  DownloadResult save_body() {
    const std::int64_t total = static_cast<std::int64_t>(std::min<std::uint64_t>(
        request_.content_length(), static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())));
    const std::uint32_t start = services::milliseconds_since_start();
    std::string block;
    for (;;) {
      const net::HttpError error = request_.read_block(block, download_block_size);
      if (error == net::HttpError::connection_lost) return fail_incomplete();
      if (error != net::HttpError::none) return fail_and_end("读文件出错!");
      if (block.empty()) return finish(total);
      if (!file_.write(block)) return fail_incomplete();
      done_ += static_cast<std::int64_t>(block.size());
      report(total, services::milliseconds_since_start() - start);
    }
  }

  void report(std::int64_t total, std::uint32_t elapsed_ms) {
    if (!progress_) return;
    const std::int32_t elapsed = elapsed_ms == 0 ? 10 : clamped(elapsed_ms);
    progress_(clamped(total), clamped(done_), elapsed, clamped(done_ - offset_));
  }

  DownloadResult finish(std::int64_t total) {
    const std::int64_t received = done_ - offset_;
    const bool complete = done_ > 0 && (total == 0 || received == total);
    if (!file_.close() || !complete) return fail_incomplete();
    request_.close();
    if (check_ && !check_(partial_path_)) {
      services::delete_file(partial_path_);
      return fail(update_signature_invalid_message, download_refused);
    }
    if (!rename_file(partial_path_, file_path_)) return fail_and_end("创建更新任务出错!");
    make_executable(file_path_);
    return {};
  }

  static DownloadResult fail(std::string_view message, std::int32_t code) { return {code, std::string(message)}; }

  // An error page or a redirect is never saved as the program (no file is open yet); the status
  // tells what happened.
  DownloadResult fail_refused() {
    return fail("更新服务器没有提供更新文件（HTTP " + std::to_string(request_.status()) + "），请稍后重试",
                download_incomplete);
  }

  // The partial file stays, so that a later download can resume it.
  DownloadResult fail_incomplete() {
    file_.close();
    return fail("下载的更新文件不完整，请重试", download_incomplete);
  }

  DownloadResult fail_and_end(std::string_view message) {
    file_.close();
    return fail(message, download_ends_program);
  }

  std::string url_;
  std::string file_path_;
  std::string partial_path_;
  const ProgressRoutine& progress_;
  const FileCheck& check_;
  std::int32_t start_offset_;
  bool resuming_;
  net::HttpRequest request_;
  services::OutputFile file_;
  std::int64_t offset_ = 0;
  std::int64_t done_ = 0;
};

}  // namespace

std::string download_header_block(std::int32_t start_offset, bool resume) {
  std::string block =
      "Accept: */*\r\n"
      "Accept-Language: zh-cn\r\n"
      "Accept-Encoding: gzip, deflate\r\n"
      "User-Agent: Mozilla/4.0(compatible; MSIE 6.0; Windows NT 5.0; MyIE2; .NET CLR 1.1.4322)";
  if (resume) block += "\r\nRange:bytes=" + std::to_string(start_offset) + "-";
  return block;
}

DownloadResult download_file(std::string_view url, std::string_view file_path, const ProgressRoutine& progress,
                             std::int32_t start_offset, bool resume, const FileCheck& check) {
  return Download(url, file_path, progress, start_offset, resume, check).run();
}

int progress_percent(std::int32_t total, std::int32_t done) {
  if (total == 0) return 0;
  // Wide arithmetic: done * 100 passes the 32-bit range above 21 MB.
  return static_cast<int>(static_cast<std::int64_t>(done) * 100 / total);
}

void show_progress(ProgressDisplay& display, std::string_view new_file_name, std::int32_t total, std::int32_t done,
                   std::int32_t /*elapsed*/, std::int32_t /*received*/) {
  display.set_bar_position(progress_percent(total, done));
  std::string status(new_file_name);
  status += "  已更新";
  status += std::to_string(display.bar_position());
  status += '%';
  display.set_status_line(status);
}

}  // namespace community
