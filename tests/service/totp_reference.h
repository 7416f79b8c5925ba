#pragma once
// The tests' own TOTP (RFC 6238), written apart from the service's and on another library
// (GLib's HMAC), so a shared mistake cannot make both agree.

#include <cstdint>
#include <string>

namespace velto::test {

std::string reference_totp(const std::string& key, std::int64_t unix_seconds, int digits = 6);
// The raw key inside an otpauth:// URI's `secret` (base32).
std::string key_from_totp_uri(const std::string& uri);
std::int64_t unix_now();

}  // namespace velto::test
