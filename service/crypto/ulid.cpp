/*
 * Makes and checks ULIDs; ids from the same millisecond sort in random order.
 */
#include "crypto/ulid.h"

#include <sodium.h>

namespace velto::crypto {

namespace {
constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
}

std::string new_ulid(std::int64_t now_ms) {
  std::string out(26, '0');
  auto time = static_cast<std::uint64_t>(now_ms);
  // Fills the time from its last character back, five bits at a time.
  for (int i = 9; i >= 0; --i) {
    out[i] = kAlphabet[time & 31];
    time >>= 5;
  }
  for (int i = 10; i < 26; ++i) out[i] = kAlphabet[randombytes_uniform(32)];
  return out;
}

// Lower-case letters and I, L, O and U are refused, not converted.
bool is_ulid(std::string_view text) {
  if (text.size() != 26 || text[0] > '7') return false;  // the first character holds 3 bits
  for (char c : text)
    if (std::string_view(kAlphabet).find(c) == std::string_view::npos) return false;
  return true;
}

}  // namespace velto::crypto
