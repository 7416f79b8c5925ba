/*
 * Issues signed access tokens, checks them again, and picks the token out of a request's
 * Authorization header. A token passes when its signature and claims hold and its session is still
 * live, so verification depends on current session state as well as on the key.
 */
#include "auth/access_tokens.h"

#include "crypto/jwt.h"

namespace velto::auth {

std::string AccessTokens::issue(const std::string& user_id, const std::string& profile_id, const std::string& session_id,
                               long long now_seconds) const {
  return crypto::sign_jwt({{"sub", user_id},
                           {"profile_id", profile_id},
                           {"sid", session_id},
                           {"iat", now_seconds},
                           {"exp", now_seconds + kAccessTokenLifetimeSeconds}},
                          key_);
}

std::optional<http::AccessClaims> AccessTokens::verify(std::string_view token, long long now_seconds) const {
  auto payload = crypto::verify_jwt(token, key_, now_seconds);
  if (!payload) return std::nullopt;
  auto text = [&](const char* name) -> std::optional<std::string> {
    auto it = payload->find(name);
    if (it == payload->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  auto sub = text("sub"), profile = text("profile_id"), session = text("sid");
  // The claims are tested first, so the session check is not called with a missing value.
  if (!sub || !profile || !session || !session_live_(*session, *sub)) return std::nullopt;
  return http::AccessClaims{*sub, *profile};
}

std::optional<std::string> bearer_token(const http::Request& request) {
  auto header = request.header("authorization");
  constexpr std::string_view prefix = "Bearer ";
  // The scheme is matched case-sensitively with exactly one space. "Bearer " with nothing after it
  // fails on length, so a returned token is not empty.
  if (!header || header->size() <= prefix.size() || header->compare(0, prefix.size(), prefix) != 0)
    return std::nullopt;
  std::string token = header->substr(prefix.size());
  if (token.find_first_of(" \t") != std::string::npos) return std::nullopt;
  return token;
}

}  // namespace velto::auth
