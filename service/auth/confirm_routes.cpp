/*
 * Tells the client how a signed-in user can confirm their identity, accepts a password as that
 * proof, and reports whether a second factor should be requested. Every handler starts from the
 * session on the request. A correct password marks that session as confirmed, which is what
 * require_fresh_confirmation looks for in sensitive routes elsewhere.
 */
#include "auth/confirm_routes.h"

#include "auth/confirmation.h"
#include "auth/password_check.h"
#include "http/http_error.h"
#include "http/json_body.h"

namespace velto::auth {

namespace {

http::Response methods(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  nlohmann::json list = nlohmann::json::array();
  if (has_password(who.user)) list.push_back("password");
  if (ctx.two_factor.is_enabled(who.user.id)) list.push_back("totp");
  if (ctx.passkeys.has_any(who.user.id)) list.push_back("passkey");
  // Added unconditionally, so the list is never empty, even for an account with no password,
  // authenticator or passkey.
  list.push_back("sign-in");
  return http::Response::json({{"methods", list}});
}

http::Response confirm_password(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  http::JsonBody body(request);
  const std::string password = body.required_string("password", "Password");
  if (!password_accepted(ctx, who.user.email, who.user, password))
    throw http::HttpError(401, "INVALID_PASSWORD", "That password isn't right.");
  // Reached only after the password was accepted; it marks this one session, not the user's other
  // sessions.
  mark_confirmed(ctx, who.session);
  return http::Response::json({{"status", true}});
}

// Asked only of password sign-ins: a code or a provider already needs the mailbox or the
// provider account, and a passkey is a second factor in itself.
http::Response second_factor_status(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  // True only if the option is on, this session began with a password, and the account has neither
  // an authenticator nor a passkey. Adding either one turns the answer to false, which is why the
  // reply must not be cached.
  const bool required = ctx.options.auth.require_second_factor && who.session.sign_in_method == "email" &&
                        !ctx.two_factor.is_enabled(who.user.id) && !ctx.passkeys.has_any(who.user.id);
  http::Response reply = http::Response::json({{"required", required}});
  reply.with_header("Cache-Control", "no-store");
  return reply;
}

}  // namespace

void register_confirm_routes(http::Router& router, app::ServiceContext& ctx) {
  router.add("GET", "/api/auth/confirm/methods", [&ctx](http::Request& r) { return methods(ctx, r); });
  router.add_slow("POST", "/api/auth/confirm/password", [&ctx](http::Request& r) { return confirm_password(ctx, r); });
  router.add("GET", "/api/auth/second-factor-status", [&ctx](http::Request& r) { return second_factor_status(ctx, r); });
}

}  // namespace velto::auth
