/*
 * Makes and checks update signatures through scripts/sign-update under QUENBO_SOURCE_DIR. Signing
 * writes the body to a temporary file, runs the script's sign command, reads the file + ".sig" and
 * removes both files. The tests' key files sit at fixed paths under tests/support/update_key.
 */
#include "update_signing.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test_support {
namespace {

std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool sign_update(const std::string& arguments) {
  const std::string command = std::string(QUENBO_SOURCE_DIR) + "/scripts/sign-update " + arguments + " >/dev/null";
  // The script's standard output is discarded; success means exit status 0.
  return std::system(command.c_str()) == 0;
}

}  // namespace

std::string test_update_key_file() {
  return std::string(QUENBO_SOURCE_DIR) + "/tests/support/update_key/test_update_key.pem";
}

std::string test_update_public_key() {
  std::string key = read_whole(std::string(QUENBO_SOURCE_DIR) + "/tests/support/update_key/test_update_key.pub");
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  return key;
}

std::string update_signature(std::string_view body, const std::string& key_file) {
  char pattern[] = "/tmp/update_signing.XXXXXX";
  // mkstemp creates a file with a unique name; the descriptor is closed and the file is reopened
  // by name to write the body.
  const int fd = ::mkstemp(pattern);
  if (fd < 0) return {};
  ::close(fd);
  const std::string file = pattern;
  std::ofstream(file, std::ios::binary) << body;
  std::string signature;
  if (sign_update("sign '" + key_file + "' '" + file + "'")) signature = read_whole(file + ".sig");
  std::filesystem::remove(file);
  // Both files are removed whether or not signing succeeded.
  std::filesystem::remove(file + ".sig");
  return signature;
}

std::string make_update_key(const std::string& dir) {
  // On success the path is dir + "/update_key.pem".
  return sign_update("keygen '" + dir + "'") ? dir + "/update_key.pem" : std::string();
}

}  // namespace test_support
