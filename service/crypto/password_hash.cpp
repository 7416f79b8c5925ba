/*
 * Hashes and checks passwords with libsodium. Salt and cost limits are part of the string, so
 * hashes made under other limits still verify.
 */
#include "crypto/password_hash.h"

#include <sodium.h>

#include <stdexcept>

namespace velto::crypto {

std::string hash_password(std::string_view password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return out;
}

bool password_matches(const std::string& stored_hash, std::string_view password) {
  // A malformed stored hash gives false, just like a wrong password.
  return crypto_pwhash_str_verify(stored_hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace velto::crypto
