// The signature of an update file: a downloaded program is started only when it carries a valid
// Ed25519 signature by the deployment's update key, published next to it as url + ".sig" (the
// 64 bytes of the signature; scripts/sign-update makes them).
#pragma once

#include <string>
#include <string_view>

namespace community {

// Told to the user when the signature is missing, malformed or wrong.
inline constexpr std::string_view update_signature_invalid_message = "更新文件签名无效，已停止更新";

// Where the signature of the file at `url` is published.
std::string update_signature_url(std::string_view url);

// True when `signature` is a valid Ed25519 signature of `body` by the public key written as 64
// hexadecimal digits. Any other key (an empty one included) accepts nothing.
bool signature_valid(std::string_view body, std::string_view signature, std::string_view public_key_hex);

// Fetches the signature of the file downloaded from `url` and checks the file at `gbk_path`
// against it. False when the signature cannot be fetched, is not 64 bytes, or does not match.
bool update_file_signed(std::string_view url, std::string_view gbk_path, std::string_view public_key_hex);

}  // namespace community
