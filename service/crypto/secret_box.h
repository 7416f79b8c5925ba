#pragma once
// Secrets the service must read back later (TOTP keys): sealed with a key kept in the data
// folder, so a copy of the database alone does not reveal them.

#include <optional>
#include <string>
#include <string_view>

#include "crypto/key_file.h"

namespace velto::crypto {

class SecretBox {
 public:
  explicit SecretBox(const KeyBytes& key) : key_(key) {}

  // Random nonce + authenticated ciphertext, as base64url text for a TEXT column.
  std::string seal(std::string_view plain) const;
  // Nothing when the text was not sealed with this key or was altered.
  std::optional<std::string> open(std::string_view sealed) const;

 private:
  KeyBytes key_;
};

}  // namespace velto::crypto
