#pragma once
// HS256 JSON Web Tokens. Verification accepts only HS256: a token naming any other
// algorithm (including "none") is refused before its signature is looked at.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/signing_key.h"

namespace velto::crypto {

std::string sign_jwt(const nlohmann::json& payload, const SigningKey& key);

// The payload when the token is well formed, signed with `key` and its numeric `exp` is
// later than `now_seconds`; nothing otherwise.
std::optional<nlohmann::json> verify_jwt(std::string_view token, const SigningKey& key, long long now_seconds);

}  // namespace velto::crypto
