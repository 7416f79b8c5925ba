#pragma once
// Time-based one-time passwords (RFC 6238 over RFC 4226): HMAC-SHA-1, 30-second steps,
// 6 digits, what every authenticator app computes from the key it scanned.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::crypto {

inline constexpr std::int64_t kTotpStepSeconds = 30;

// The code for one counter value, `digits` long with leading zeros.
std::string hotp(std::string_view key, std::uint64_t counter, int digits = 6);
std::string totp(std::string_view key, std::int64_t unix_seconds, int digits = 6);

// The time step whose code `code` is, looking one step back and one ahead of `unix_seconds`
// (clocks drift); nothing when none matches. Compared in constant time.
std::optional<std::int64_t> matching_totp_step(std::string_view key, std::string_view code, std::int64_t unix_seconds);

}  // namespace velto::crypto
