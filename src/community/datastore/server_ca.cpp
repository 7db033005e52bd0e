// The authority a connection checks the server's certificate against, as the file the library
// reads it from while it connects.
#include "datastore_internal.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <random>

namespace community {
namespace {

#ifndef O_BINARY
constexpr int O_BINARY = 0;
#endif

// The temporary directory as the C library names it: on Windows in the ANSI code page, which is
// what the library's file calls take too.
std::string temporary_directory() {
#ifdef _WIN32
  for (const char* name : {"TEMP", "TMP"}) {
    if (const char* value = std::getenv(name); value && *value) return value;
  }
  return ".";
#else
  const char* value = std::getenv("TMPDIR");
  return value && *value ? value : "/tmp";
#endif
}

// Writes the text to a new file of this process's own: a name nobody else's file has (created
// exclusively, readable by the owner only), so that no file planted in the shared directory is
// taken for the authority. Empty when no file could be made.
std::string write_new_file(std::string_view text) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::string directory = temporary_directory();
  for (int attempt = 0; attempt < 8; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "/quenbo-db-ca-%016llx.pem", static_cast<unsigned long long>(random()));
    const std::string path = directory + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_BINARY, 0600);
    if (fd < 0) continue;
    std::size_t written = 0;
    while (written < text.size()) {
      const auto n = ::write(fd, text.data() + written, static_cast<unsigned>(text.size() - written));
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    if (written == text.size() && closed) return path;
    std::remove(path.c_str());
    return {};
  }
  return {};
}

}  // namespace

AuthorityFile::AuthorityFile(std::string_view pem) : path_(write_new_file(pem)) {}

AuthorityFile::~AuthorityFile() {
  if (!path_.empty()) std::remove(path_.c_str());
}

}  // namespace community
