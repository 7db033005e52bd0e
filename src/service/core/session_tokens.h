// Log-in sessions: a random token handed to the member, kept in the database only as its
// digest with an expiry, so every instance of the service knows it and a stolen table holds no
// usable token. Log-out deletes the row.
#pragma once

#include "community/datastore.h"

#include <string>
#include <string_view>

namespace service {

// The table the service keeps its tokens in (scripts/sql/service_account.sql creates it).
inline constexpr std::string_view token_table = "service_tokens";

// A new token: 32 random bytes as 64 lower-case hex digits.
std::string new_token();
// The token's digest as stored (BLAKE2b-256, hex).
std::string token_digest(std::string_view token);

// Stores the token for the account, valid for `lifetime_s` seconds by the database's clock;
// expired tokens of every member are cleared on the way. False when the row was not written.
bool store_token(community::Connection* connection, std::string_view token, std::string_view account, int lifetime_s);

enum class TokenCheck { valid, unknown, unreachable };
// The member a live token belongs to. `unknown` for a token never issued, expired or deleted;
// `unreachable` when the database did not answer.
TokenCheck token_member(community::Connection* connection, std::string_view token, std::string& account);

// Deletes the token's row; false when the database did not carry it out.
bool delete_token(community::Connection* connection, std::string_view token);

}  // namespace service
