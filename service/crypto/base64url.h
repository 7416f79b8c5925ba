#pragma once
// Unpadded base64url, the alphabet of JWTs and of the tokens handed to clients.

#include <optional>
#include <string>
#include <string_view>

namespace velto::crypto {

std::string base64url_encode(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);

}  // namespace velto::crypto
