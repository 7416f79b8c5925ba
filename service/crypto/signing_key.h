#pragma once
// The HS256 key of the access tokens: 32 random bytes made on first start and kept, readable
// by the owner only, in the data folder. It never exists in the source or the binary.

#include <array>
#include <filesystem>

namespace velto::crypto {

struct SigningKey {
  std::array<unsigned char, 32> bytes{};
};

// Reads <folder>/signing.key, creating it (mode 0600) when missing. Throws std::runtime_error
// with a sentence for the user when the file cannot be made or is damaged.
SigningKey load_or_create_signing_key(const std::filesystem::path& folder);

SigningKey random_signing_key();

}  // namespace velto::crypto
