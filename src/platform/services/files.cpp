// Files by GBK name: whole-file reads and writes, appends, deletion and block-wise output.
#include "backend.h"
#include "platform/services.h"
#include "platform/text.h"
#include "write_all.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace platform::services {

namespace {

// The mode asked for at creation; the umask still clears bits from it, and an existing file keeps
// its own mode.
mode_t creation_mode(FileAccess access) {
  switch (access) {
    case FileAccess::owner_only: return 0600;
    case FileAccess::executable: return 0777;
    case FileAccess::standard: break;
  }
  return 0666;
}

int open_for_writing(std::string_view gbk_path, int flags, FileAccess access) {
  const std::string path = native_path(gbk_path);
  if (path.empty()) return -1;
  int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, creation_mode(access));
  // The creation mode reaches only new files and is cut by the umask, so fchmod makes any opened
  // file exactly 0600.
  if (fd >= 0 && access == FileAccess::owner_only) ::fchmod(fd, 0600);
  return fd;
}

// Closes even after a failed write; close's result counts too, since a write error can first show
// there.
bool write_and_close(int fd, std::string_view bytes) {
  if (fd < 0) return false;
  bool ok = detail::write_all(fd, bytes);
  return (::close(fd) == 0) && ok;
}

}  // namespace

// write may take fewer bytes than asked, so it loops over the rest; a return of 0 ends with false
// instead of looping for ever.
bool detail::write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool detail::replace_existing_file(std::string_view gbk_path, std::string_view content, FileAccess access) {
  const std::string path = native_path(gbk_path);
  struct stat info {};
  // Only an existing file is replaced; a missing one answers false.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
  // A 0644 file stays 0644; owner_only makes it 0600; masking with 07777 also keeps the setuid,
  // setgid and sticky bits.
  mode_t mode = (access == FileAccess::owner_only) ? 0600 : (info.st_mode & 07777);
  // mkstemp turns the six X's into a unique name beside the target, so the rename stays on one
  // file system.
  std::string temporary = path + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, content);
  // The data reaches the disk before the name points at it, so a crash leaves either the old
  // content or the new.
  ok = (::fsync(fd) == 0) && ok;
  ok = (::close(fd) == 0) && ok;
  // Renamed only when every step succeeded; otherwise the temporary goes and the original stays.
  ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

std::string native_path(std::string_view gbk_path) {
  // Convert first: a GBK trail byte may be 0x5C, which is no separator.
  std::string path = text::gbk_to_utf8(gbk_path);
  // "dir\config.conf" becomes "dir/config.conf".
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Reads in 64 KiB blocks until end of file; any read error other than EINTR drops what was already
// read.
std::optional<std::string> read_file(std::string_view gbk_path) {
  const std::string path = native_path(gbk_path);
  if (path.empty()) return std::nullopt;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

bool write_file(std::string_view gbk_path, std::string_view bytes, FileAccess access) {
  // O_TRUNC empties an existing file before writing.
  return write_and_close(open_for_writing(gbk_path, O_TRUNC, access), bytes);
}

bool append_file(std::string_view gbk_path, std::string_view bytes, FileAccess access) {
  // With O_APPEND each write lands at the current end, even when another writer has grown the
  // file.
  return write_and_close(open_for_writing(gbk_path, O_APPEND, access), bytes);
}

bool delete_file(std::string_view gbk_path) {
  const std::string path = native_path(gbk_path);
  return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool file_exists(std::string_view gbk_path) {
  const std::string path = native_path(gbk_path);
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool OutputFile::open(std::string_view gbk_path, Mode mode, FileAccess access) {
  // Any file already open is closed first, so its descriptor is not leaked.
  close();
  fd_ = open_for_writing(gbk_path, mode == Mode::append ? O_APPEND : O_TRUNC, access);
  return fd_ >= 0;
}

std::int64_t OutputFile::size() const {
  struct stat info {};
  // fstat of the open descriptor; after opening in append mode this is the byte count already
  // present, the offset to resume at.
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return -1;
  return info.st_size;
}

bool OutputFile::close() {
  if (fd_ < 0) return false;
  int result = ::close(fd_);
  // Marked closed even when close fails, so a second close answers false instead of closing a
  // reused descriptor number.
  fd_ = -1;
  return result == 0;
}

}  // namespace platform::services
