// Files by GBK name through the system's wide-character file functions, so that Chinese names
// work whatever the system's own code page is.
#include "backend.h"
#include "platform/text.h"
#include "write_all.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace platform::services {

namespace {

// The GBK path as a wide path with backslashes ("" when empty).
std::wstring wide_path(std::string_view gbk_path) {
  // "dir/config.conf" becomes "dir\config.conf".
  std::u16string wide = text::gbk_to_utf16(gbk_path);
  std::replace(wide.begin(), wide.end(), u'/', u'\\');
  return std::wstring(wide.begin(), wide.end());
}

// Files have no Unix permission bits here: owner_only is the user's profile directory's
// protection, executable is the name's extension.
int open_for_writing(std::string_view gbk_path, int flags) {
  const std::wstring path = wide_path(gbk_path);
  if (path.empty()) return -1;
  // Starts at -1, so a failing _wsopen_s answers -1.
  int fd = -1;
  // _O_BINARY writes bytes without newline translation, _O_NOINHERIT keeps the descriptor from
  // child processes, _SH_DENYNO lets others open the file meanwhile.
  _wsopen_s(&fd, path.c_str(), flags | _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
            _S_IREAD | _S_IWRITE);
  return fd;
}

bool write_and_close(int fd, std::string_view bytes) {
  if (fd < 0) return false;
  bool ok = detail::write_all(fd, bytes);
  // Closes even after a failed write; close's result counts too.
  return (::_close(fd) == 0) && ok;
}

}  // namespace

bool detail::write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // Chunks of at most 1 GiB keep the count within _write's unsigned count and int result; 3 GiB
    // takes three calls.
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30));
    int written = ::_write(fd, bytes.data(), chunk);
    // A write that is interrupted is tried again; a return of 0 ends with false.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool detail::replace_existing_file(std::string_view gbk_path, std::string_view content, FileAccess) {
  const std::wstring path = wide_path(gbk_path);
  // Only an existing file is replaced; a missing one answers false.
  if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  const std::wstring temporary = path + L".new";
  HANDLE file =
      CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  while (ok && !content.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
    // A write of zero bytes ends the loop; remove_prefix drops only the bytes actually written.
    ok = WriteFile(file, content.data(), chunk, &written, nullptr) && written > 0;
    content.remove_prefix(written);
  }
  // Flushed before the move; MOVEFILE_WRITE_THROUGH returns only once the move is on disk.
  ok = FlushFileBuffers(file) && ok;
  ok = CloseHandle(file) && ok;
  ok = ok && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  // On any failure the temporary is deleted and the original is left as it was.
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

std::string native_path(std::string_view gbk_path) {
  // Convert first: a GBK trail byte may be 0x5C, which is no separator.
  std::string path = text::gbk_to_utf8(gbk_path);
  // Separators become backslashes on this system.
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::optional<std::string> read_file(std::string_view gbk_path) {
  const std::wstring path = wide_path(gbk_path);
  if (path.empty()) return std::nullopt;
  int fd = -1;
  // _SH_DENYNO lets a file be read while another program has it open for writing.
  if (_wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0) != 0) return std::nullopt;
  std::string content;
  char buffer[65536];
  for (;;) {
    // Reads in 64 KiB blocks; a read error drops what was already read.
    int got = ::_read(fd, buffer, sizeof buffer);
    if (got < 0) {
      ::_close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::_close(fd);
  return content;
}

bool write_file(std::string_view gbk_path, std::string_view bytes, FileAccess) {
  // FileAccess has no effect here: the file gets the default protection of its directory.
  return write_and_close(open_for_writing(gbk_path, _O_TRUNC), bytes);
}

bool append_file(std::string_view gbk_path, std::string_view bytes, FileAccess) {
  return write_and_close(open_for_writing(gbk_path, _O_APPEND), bytes);
}

bool delete_file(std::string_view gbk_path) {
  const std::wstring path = wide_path(gbk_path);
  // DeleteFileW answers nonzero on success.
  return !path.empty() && DeleteFileW(path.c_str());
}

bool file_exists(std::string_view gbk_path) {
  const std::wstring path = wide_path(gbk_path);
  return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool OutputFile::open(std::string_view gbk_path, Mode mode, FileAccess) {
  // Any file already open is closed first.
  close();
  fd_ = open_for_writing(gbk_path, mode == Mode::append ? _O_APPEND : _O_TRUNC);
  return fd_ >= 0;
}

std::int64_t OutputFile::size() const {
  struct _stat64 info {};
  // _fstat64 gives sizes beyond 2 GiB correctly.
  if (fd_ < 0 || ::_fstat64(fd_, &info) != 0) return -1;
  return info.st_size;
}

bool OutputFile::close() {
  if (fd_ < 0) return false;
  int result = ::_close(fd_);
  // Marked closed even when _close fails, so a second close answers false.
  fd_ = -1;
  return result == 0;
}

}  // namespace platform::services
