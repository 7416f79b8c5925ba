#pragma once
// RFC 4648 base32 (upper-case, no padding): how authenticator apps take a TOTP key.

#include <string>
#include <string_view>

namespace velto::crypto {

std::string base32_encode(std::string_view bytes);

}  // namespace velto::crypto
