/*
 * Makes a random secret through libsodium and checks a candidate text against it.
 */
#include "bridge_secret.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace velto {

BridgeSecret BridgeSecret::generate() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
  std::array<unsigned char, 32> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // 64 digits and the terminating zero.
  std::array<char, bytes.size() * 2 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  sodium_memzero(bytes.data(), bytes.size());
  return BridgeSecret(std::string(hex.data(), bytes.size() * 2));
}

bool BridgeSecret::matches(std::string_view candidate) const {
  // sodium_memcmp reads text_.size() bytes from both sides, so a shorter candidate must be turned
  // away first.
  if (candidate.size() != text_.size()) return false;
  return sodium_memcmp(candidate.data(), text_.data(), text_.size()) == 0;
}

}  // namespace velto
