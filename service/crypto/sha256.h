#pragma once
// Raw SHA-256 (32 bytes), for the WebAuthn hashes. Hex digests of tokens are in random_token.h.

#include <string>
#include <string_view>

namespace velto::crypto {

std::string sha256(std::string_view bytes);

}  // namespace velto::crypto
