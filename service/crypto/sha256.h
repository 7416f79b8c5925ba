#pragma once
// SHA-256, raw (32 bytes, for the WebAuthn hashes) or as lower-case hex (content checksums,
// token digests).

#include <string>
#include <string_view>

namespace velto::crypto {

std::string sha256(std::string_view bytes);
std::string sha256_hex(std::string_view bytes);

}  // namespace velto::crypto
