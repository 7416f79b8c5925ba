/*
 * Digests the script with libsodium's SHA-256, then base64-encodes the raw digest into a stack
 * buffer and quotes it.
 */
#include "script_hash.h"

#include <sodium.h>

#include <array>

namespace velto::assets {

std::string csp_sha256(std::string_view script) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(script.data()), script.size());
  // 32 digest bytes become 44 padded characters, plus the terminating zero that the std::string
  // construction below stops at.
  std::array<char, sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)> b64{};
  sodium_bin2base64(b64.data(), b64.size(), digest.data(), digest.size(), sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(b64.data()) + "'";
}

}  // namespace velto::assets
