/*
 * Issues random bearer tokens and keeps them in the token table only as hex digests, so each
 * lookup or delete first hashes the presented token the same way and matches on the digest column.
 * Writing a token also purges expired rows, and reads filter on expiry by the database's own
 * clock.
 */
#include "service/core/session_tokens.h"

#include <sodium.h>

#include <array>

namespace service {
namespace {

std::string hex(const unsigned char* bytes, std::size_t size) {
  // sodium_bin2hex writes a terminating NUL, so the buffer holds two digits per byte plus one; for
  // 32 bytes that is 65 characters, and pop_back then leaves the 64 digits.
  std::string text(size * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes, size);
  text.pop_back();
  return text;
}

std::string token_table_name() { return "`" + std::string(token_table) + "`"; }

std::string quoted(community::Connection* connection, std::string_view value) {
  return "'" + community::db_escape(connection, value) + "'";
}

}  // namespace

std::string new_token() {
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  return hex(bytes.data(), bytes.size());
}

std::string token_digest(std::string_view token) {
  std::array<unsigned char, crypto_generichash_BYTES> digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                     nullptr, 0);
  return hex(digest.data(), digest.size());
}

bool store_token(community::Connection* connection, std::string_view token, std::string_view account, int lifetime_s) {
  // Only the insert's result is returned; whether the purge ran does not change the answer.
  community::db_execute(connection, "DELETE FROM " + token_table_name() + " WHERE expires < NOW()");
  return community::db_execute(connection,
                               "INSERT INTO " + token_table_name() + " (digest, account, expires) VALUES (" +
                                   quoted(connection, token_digest(token)) + "," + quoted(connection, account) +
                                   ",NOW() + INTERVAL " + std::to_string(lifetime_s) + " SECOND)");
}

TokenCheck token_member(community::Connection* connection, std::string_view token, std::string& account) {
  if (!community::db_execute(connection, "SELECT account FROM " + token_table_name() + " WHERE digest=" +
                                             quoted(connection, token_digest(token)) + " AND expires > NOW()")) {
    // A statement that did not run is told apart from one that matched no row; the latter reaches
    // the record set below and reads as unknown.
    return TokenCheck::unreachable;
  }
  community::RecordSetPtr rows = community::db_get_record_set(connection);
  return community::db_read_column(rows.get(), 0, account) ? TokenCheck::valid : TokenCheck::unknown;
}

bool delete_token(community::Connection* connection, std::string_view token) {
  return community::db_execute(
      connection, "DELETE FROM " + token_table_name() + " WHERE digest=" + quoted(connection, token_digest(token)));
}

}  // namespace service
