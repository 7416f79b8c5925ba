#pragma once
// The vault access token: a 15-minute HS256 JWT naming the user (`sub`) and the active
// profile (`profile_id`). Every /v1 and /api/agent call carries one.

#include <optional>
#include <string>
#include <string_view>

#include "crypto/signing_key.h"
#include "http/request.h"

namespace velto::auth {

inline constexpr long long kAccessTokenLifetimeSeconds = 15 * 60;

class AccessTokens {
 public:
  explicit AccessTokens(crypto::SigningKey key) : key_(key) {}

  std::string issue(const std::string& user_id, const std::string& profile_id, long long now_seconds) const;
  std::optional<http::AccessClaims> verify(std::string_view token, long long now_seconds) const;

 private:
  crypto::SigningKey key_;
};

// "Bearer <token>" → token; nothing for any other form.
std::optional<std::string> bearer_token(const http::Request& request);

}  // namespace velto::auth
