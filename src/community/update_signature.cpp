// Ed25519 checks of update files with libsodium.
#include "community/update_signature.h"

#include "platform/net.h"
#include "platform/services.h"

#include <sodium.h>

#include <array>
#include <optional>

namespace community {
namespace {

using PublicKey = std::array<unsigned char, crypto_sign_PUBLICKEYBYTES>;

// A signature file is 64 bytes; anything longer is refused before it is read whole.
constexpr std::size_t signature_fetch_limit = 1024;

// Gives the value of one hexadecimal digit in either case, or -1 for any other character.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text needs exactly two digits per key byte, high digit first, so "1f" gives byte 31; any
// other length or any non-digit gives nullopt.
std::optional<PublicKey> parse_public_key(std::string_view hex) {
  PublicKey key{};
  if (hex.size() != key.size() * 2) return std::nullopt;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int high = hex_digit(hex[2 * i]);
    const int low = hex_digit(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    key[i] = static_cast<unsigned char>(high * 16 + low);
  }
  return key;
}

}  // namespace

std::string update_signature_url(std::string_view url) { return std::string(url) + ".sig"; }

bool signature_valid(std::string_view body, std::string_view signature, std::string_view public_key_hex) {
  const std::optional<PublicKey> key = parse_public_key(public_key_hex);
  // The signature length is checked before the library reads it, and a failing sodium_init refuses
  // the signature.
  if (!key || signature.size() != crypto_sign_BYTES || sodium_init() < 0) return false;
  // A return of zero means the signature matches body under the key.
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                                     key->data()) == 0;
}

bool update_file_signed(std::string_view url, std::string_view gbk_path, std::string_view public_key_hex) {
  // Without a key nothing is fetched: every update is refused.
  if (!parse_public_key(public_key_hex)) return false;
  platform::net::HttpOptions options;
  options.no_cache = true;
  options.total_timeout_ms = 60'000;
  // The size limit caps the signature download before it is read whole.
  const platform::net::HttpResult signature =
      platform::net::http_get(update_signature_url(url), options, signature_fetch_limit);
  // A transport error or any status other than 200 refuses the update before the file is read.
  if (signature.error != platform::net::HttpError::none || signature.status != 200) return false;
  const std::optional<std::string> body = platform::services::read_file(gbk_path);
  // A file that cannot be read refuses the update as well.
  return body && signature_valid(*body, signature.body, public_key_hex);
}

}  // namespace community
