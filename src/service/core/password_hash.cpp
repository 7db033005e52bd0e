/*
 * Hashes and checks stored passwords. hash_password makes a libsodium Argon2id string using the
 * interactive cost limits. password_matches checks the stored text's prefix to choose between
 * verifying such a hash and comparing a plain stored password.
 */
#include "service/core/password_hash.h"

#include <sodium.h>

namespace service {
namespace {

constexpr std::string_view hash_prefix = "$argon2id$";

}  // namespace

std::string hash_password(std::string_view password) {
  char hash[crypto_pwhash_STRBYTES] = {};
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    // If hashing fails, an empty string is returned.
    return {};
  }
  return hash;
}

bool is_password_hash(std::string_view stored) { return stored.starts_with(hash_prefix); }

bool password_matches(std::string_view stored, std::string_view typed) {
  if (is_password_hash(stored)) {
    // The copy supplies the terminating NUL that the C verify call needs.
    const std::string terminated(stored);
    return crypto_pwhash_str_verify(terminated.c_str(), typed.data(), typed.size()) == 0;
  }
  // Lengths are compared first; sodium_memcmp then compares the bytes in time that does not depend
  // on their contents.
  return stored.size() == typed.size() && sodium_memcmp(stored.data(), typed.data(), typed.size()) == 0;
}

}  // namespace service
