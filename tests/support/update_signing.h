// Signatures of update files for tests, made by the project's scripts/sign-update with the
// tests' key pair (tests/support/update_key; its secret half is public: tests and demo only).
#pragma once

#include <string>
#include <string_view>

namespace test_support {

// The tests' public update key, 64 hex digits.
std::string test_update_public_key();
// The secret key file of the tests' key pair.
std::string test_update_key_file();

// The 64-byte signature of `body` by the secret key in `key_file`; empty when signing failed.
std::string update_signature(std::string_view body, const std::string& key_file = test_update_key_file());

// A new key pair in `dir` (scripts/sign-update keygen); answers its secret key file, empty on
// failure.
std::string make_update_key(const std::string& dir);

}  // namespace test_support
