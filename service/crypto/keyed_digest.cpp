/*
 * Derives a subkey once, at construction, and keys every BLAKE2b digest with it; another purpose
 * or folder key changes all digests.
 */
#include "crypto/keyed_digest.h"

#include <sodium.h>

namespace velto::crypto {

KeyedDigest::KeyedDigest(const KeyBytes& folder_key, const char (&purpose)[9]) {
  // The KDF takes bare pointers, so the sizes are pinned here; purpose's ninth char is the NUL.
  static_assert(crypto_kdf_KEYBYTES == 32 && crypto_kdf_CONTEXTBYTES == 8);
  crypto_kdf_derive_from_key(key_.data(), key_.size(), 1, purpose, folder_key.data());
}

std::string KeyedDigest::hex(std::string_view text) const {
  unsigned char digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.data()), text.size(), key_.data(),
                     key_.size());
  char out[sizeof digest * 2 + 1];
  sodium_bin2hex(out, sizeof out, digest, sizeof digest);
  return out;
}

}  // namespace velto::crypto
