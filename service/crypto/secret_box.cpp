/*
 * Encrypts and authenticates strings with libsodium's secretbox. seal lays out nonce, MAC and
 * ciphertext in one buffer, and open takes them apart in that order.
 */
#include "crypto/secret_box.h"

#include <sodium.h>

#include <vector>

#include "crypto/base64url.h"

namespace velto::crypto {

std::string SecretBox::seal(std::string_view plain) const {
  // A 20-byte secret takes 24 + 16 + 20 = 60 bytes, or 80 characters as base64url.
  std::vector<unsigned char> out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  // Each call needs a fresh nonce: reusing one under the same key would expose the texts.
  randombytes_buf(out.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(out.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), out.data(), key_.data());
  return base64url_encode(std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

std::optional<std::string> SecretBox::open(std::string_view sealed) const {
  auto bytes = base64url_decode(sealed);
  // Keeps the subtraction below from wrapping around; an empty secret has exactly this size.
  if (!bytes || bytes->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes->data());
  std::string plain(bytes->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), data + crypto_secretbox_NONCEBYTES,
                                 bytes->size() - crypto_secretbox_NONCEBYTES, data, key_.data()) != 0)
    return std::nullopt;
  return plain;
}

}  // namespace velto::crypto
