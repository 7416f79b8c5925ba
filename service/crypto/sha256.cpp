/*
 * Computes SHA-256 with libsodium; the hex form encodes the raw one.
 */
#include "crypto/sha256.h"

#include <sodium.h>

namespace velto::crypto {

std::string sha256(std::string_view bytes) {
  std::string digest(crypto_hash_sha256_BYTES, '\0');
  crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size());
  return digest;
}

std::string sha256_hex(std::string_view bytes) {
  const std::string digest = sha256(bytes);
  // Two digits a byte plus the NUL that sodium_bin2hex writes, which the conversion to std::string
  // on return needs.
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
  return hex;
}

}  // namespace velto::crypto
