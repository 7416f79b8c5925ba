#pragma once
// The vault access token: a 15-minute HS256 JWT naming the user (`sub`), the active profile
// (`profile_id`) and the sign-in session it was issued for (`sid`). Every /v1 and
// /api/agent call carries one. A token is good only while its session lasts, so signing out
// (or a password reset ending every session) ends its tokens at once, restart or not.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/signing_key.h"
#include "http/request.h"

namespace velto::auth {

inline constexpr long long kAccessTokenLifetimeSeconds = 15 * 60;

class AccessTokens {
 public:
  // Whether the session with this id still exists and belongs to this user.
  using SessionCheck = std::function<bool(const std::string& session_id, const std::string& user_id)>;

  AccessTokens(crypto::SigningKey key, SessionCheck session_live)
      : key_(key), session_live_(std::move(session_live)) {}

  std::string issue(const std::string& user_id, const std::string& profile_id, const std::string& session_id,
                    long long now_seconds) const;
  std::optional<http::AccessClaims> verify(std::string_view token, long long now_seconds) const;

 private:
  crypto::SigningKey key_;
  SessionCheck session_live_;
};

// "Bearer <token>" → token; nothing for any other form.
std::optional<std::string> bearer_token(const http::Request& request);

}  // namespace velto::auth
