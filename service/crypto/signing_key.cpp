/*
 * Supplies the token signing key, either random and held in memory only or kept in signing.key
 * through load_or_create_key_file.
 */
#include "crypto/signing_key.h"

#include <sodium.h>

#include "crypto/key_file.h"

namespace velto::crypto {

SigningKey random_signing_key() {
  SigningKey key;
  randombytes_buf(key.bytes.data(), key.bytes.size());
  return key;
}

SigningKey load_or_create_signing_key(const std::filesystem::path& folder) {
  SigningKey key;
  key.bytes = load_or_create_key_file(folder / "signing.key", "signed-in users will have to sign in again");
  return key;
}

}  // namespace velto::crypto
