/*
 * Computes authenticator codes and recovers the raw key they need from a set-up URI. Tests pass
 * the URI to key_from_totp_uri, then give the key to reference_totp with unix_now() plus an
 * offset, where +30 yields the next step's code. Nothing is kept between calls.
 */
#include "totp_reference.h"

#include <glib.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace velto::test {

std::string reference_totp(const std::string& key, std::int64_t unix_seconds, int digits) {
  std::uint64_t counter = static_cast<std::uint64_t>(unix_seconds / 30);
  guint8 message[8];
  // Writes the step number big-endian: second 59 is step 1, so only the last byte is 1.
  for (int i = 7; i >= 0; --i, counter >>= 8) message[i] = static_cast<guint8>(counter & 0xff);
  GHmac* hmac = g_hmac_new(G_CHECKSUM_SHA1, reinterpret_cast<const guchar*>(key.data()), key.size());
  g_hmac_update(hmac, message, sizeof message);
  guint8 mac[20];
  gsize length = sizeof mac;
  g_hmac_get_digest(hmac, mac, &length);
  g_hmac_unref(hmac);
  // The offset is at most 15, so offset + 3 stays inside the 20 bytes.
  const int offset = mac[19] & 0xf;
  const std::uint32_t value = ((mac[offset] & 0x7fu) << 24) | (mac[offset + 1] << 16) | (mac[offset + 2] << 8) | mac[offset + 3];
  std::string code = std::to_string(value);
  // Keeps the low digits; a shorter value is zero-padded below, 1234 becoming "001234".
  code = code.size() > static_cast<std::size_t>(digits) ? code.substr(code.size() - digits) : code;
  return std::string(static_cast<std::size_t>(digits) - code.size(), '0') + code;
}

std::string key_from_totp_uri(const std::string& uri) {
  const auto start = uri.find("secret=");
  if (start == std::string::npos) throw std::runtime_error("no secret in " + uri);
  // Without a following '&' the length wraps to a huge number and substr takes the rest.
  const std::string secret = uri.substr(start + 7, uri.find('&', start) - start - 7);
  std::string key;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : secret) {
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    const char* at = std::strchr(alphabet, std::toupper(static_cast<unsigned char>(c)));
    // strchr also matches the terminating NUL, hence the !*at test. Padding '=' is rejected.
    if (!at || !*at) throw std::runtime_error("not base32: " + secret);
    buffer = (buffer << 5) | static_cast<unsigned>(at - alphabet);
    bits += 5;
    // At most 12 bits are pending here, so older bits shifted out of buffer are already used.
    if (bits >= 8) {
      key.push_back(static_cast<char>((buffer >> (bits - 8)) & 0xff));
      bits -= 8;
    }
  }
  return key;
}

std::int64_t unix_now() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace velto::test
