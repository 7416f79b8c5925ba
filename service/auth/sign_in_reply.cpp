/*
 * Builds the reply to a sign-in: either a session or a request for the second factor.
 * first_factor_reply chooses between them; new_session_reply creates the session and hands it to
 * sign_in_reply, which sends the same token as cookie and header.
 */
#include "auth/sign_in_reply.h"

#include <nlohmann/json.hpp>

#include "auth/second_factor_tokens.h"
#include "http/cookies.h"

namespace velto::auth {

http::Response sign_in_reply(const NewSession& created, const User& user) {
  http::Response reply = http::Response::json({{"redirect", false}, {"user", user_json(user)}});
  // The cookie's age is in seconds: 2592000000 ms becomes 2592000.
  reply.with_header("Set-Cookie", http::session_cookie(created.token, kSessionLifetimeMs / 1000))
      .with_header("set-auth-token", created.token);
  return reply;
}

http::Response new_session_reply(app::ServiceContext& ctx, const User& user, const std::string& sign_in_method) {
  auto profile = ctx.profiles.default_profile(user.id);
  // An account without a default profile still gets its session, with no active profile.
  return sign_in_reply(ctx.sessions.create(user.id, profile ? std::optional(profile->id) : std::nullopt, sign_in_method),
                       user);
}

http::Response first_factor_reply(app::ServiceContext& ctx, const http::Request& request, const User& user,
                                  const std::string& sign_in_method) {
  if (!ctx.two_factor.is_enabled(user.id) || device_is_trusted(ctx, request, user.id))
    return new_session_reply(ctx, user, sign_in_method);
  // sign_in_method travels in the pending token, so the session made later names this first
  // factor.
  const std::string pending = issue_pending_second_factor(ctx, user.id, sign_in_method);
  http::Response reply =
      http::Response::json({{"twoFactorRedirect", true}, {"twoFactorMethods", nlohmann::json::array({"totp"})}});
  reply.with_header("Set-Cookie", http::http_only_cookie(http::kTwoFactorCookie, pending, http::kTwoFactorCookiePath,
                                                         kPendingSecondFactorLifetimeMs / 1000))
      .with_header("set-auth-two-factor", pending);
  return reply;
}

}  // namespace velto::auth
