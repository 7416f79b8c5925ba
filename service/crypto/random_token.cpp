/*
 * Draws random tokens and digests them; the digest covers the base64url text, not the 32 bytes
 * behind it.
 */
#include "crypto/random_token.h"

#include <sodium.h>

#include "crypto/base64url.h"
#include "crypto/sha256.h"

namespace velto::crypto {

std::string random_token() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  return base64url_encode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

std::string token_digest(std::string_view token) { return sha256_hex(token); }

}  // namespace velto::crypto
