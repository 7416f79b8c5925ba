#pragma once
// Secrets handed to clients (session tokens, link tokens) and the digests stored in their
// place, so a copy of the database lets nobody sign in.

#include <string>
#include <string_view>

namespace velto::crypto {

std::string random_token();  // 32 random bytes, base64url
std::string token_digest(std::string_view token);  // SHA-256, lower-case hex

}  // namespace velto::crypto
