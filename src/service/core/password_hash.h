// Members' passwords as the service keeps them: Argon2id hashes (libsodium's string form,
// which carries its own salt and cost). Rows from before the service hold the plain password;
// such a row still lets its member in once, and is then rewritten with the hash.
#pragma once

#include <string>
#include <string_view>

namespace service {

// The Argon2id hash of the password; empty when it could not be made (no memory).
std::string hash_password(std::string_view password);

// Whether the stored text is a hash this service made (otherwise it is a plain password).
bool is_password_hash(std::string_view stored);

// Whether the typed password matches the stored hash or plain password. Plain passwords are
// compared in constant time.
bool password_matches(std::string_view stored, std::string_view typed);

}  // namespace service
