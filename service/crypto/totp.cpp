/*
 * Computes one-time codes and finds the time step a code belongs to. hotp does the work, turning
 * an HMAC of the counter into decimal digits; the other two divide the time by the step length to
 * get that counter.
 */
#include "crypto/totp.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <stdexcept>

namespace velto::crypto {

std::string hotp(std::string_view key, std::uint64_t counter, int digits) {
  unsigned char message[8];
  // Big-endian, as the standard wants: counter 1 becomes seven zero bytes and a 1.
  for (int i = 7; i >= 0; --i) {
    message[i] = static_cast<unsigned char>(counter & 0xff);
    counter >>= 8;
  }
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int mac_length = 0;
  if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), message, sizeof message, mac, &mac_length) ||
      mac_length < 20)
    throw std::runtime_error("HMAC-SHA-1 failed");
  // Dynamic truncation (RFC 4226 section 5.3).
  const int offset = mac[mac_length - 1] & 0x0f;
  // The offset is at most 15, so the last byte read is 18, within the 20 required above. The 0x7f
  // mask leaves a 31-bit number.
  const std::uint32_t binary = (static_cast<std::uint32_t>(mac[offset] & 0x7f) << 24) |
                               (static_cast<std::uint32_t>(mac[offset + 1]) << 16) |
                               (static_cast<std::uint32_t>(mac[offset + 2]) << 8) | mac[offset + 3];
  std::uint32_t modulus = 1;
  // Ten to the power of digits must fit 32 bits, so digits may be 9 at most.
  for (int i = 0; i < digits; ++i) modulus *= 10;
  std::string code = std::to_string(binary % modulus);
  return std::string(static_cast<std::size_t>(digits) - code.size(), '0') + code;
}

std::string totp(std::string_view key, std::int64_t unix_seconds, int digits) {
  return hotp(key, static_cast<std::uint64_t>(unix_seconds / kTotpStepSeconds), digits);
}

std::optional<std::int64_t> matching_totp_step(std::string_view key, std::string_view code, std::int64_t unix_seconds) {
  // sodium_memcmp below reads six bytes of both strings, so the length has to be settled first.
  if (code.size() != 6) return std::nullopt;
  const std::int64_t now_step = unix_seconds / kTotpStepSeconds;
  std::optional<std::int64_t> found;
  // Second 59 is step 1, so steps 0, 1 and 2 are tried. The loop runs on after a match to keep the
  // timing even, and the earliest match wins.
  for (std::int64_t step = now_step - 1; step <= now_step + 1; ++step) {
    const std::string expected = hotp(key, static_cast<std::uint64_t>(step));
    if (sodium_memcmp(expected.data(), code.data(), expected.size()) == 0 && !found) found = step;
  }
  return found;
}

}  // namespace velto::crypto
