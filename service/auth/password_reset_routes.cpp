#include "auth/password_reset_routes.h"

#include "auth/account_fields.h"
#include "auth/callback_url.h"
#include "auth/sending_limits.h"
#include "crypto/password_hash.h"
#include "http/http_error.h"
#include "http/json_body.h"

namespace velto::auth {

namespace {

constexpr std::int64_t kResetLinkLifetimeMs = 60LL * 60 * 1000;
constexpr const char* kResetPurpose = "reset-password";

http::Response request_reset(app::ServiceContext& ctx, http::Request& request) {
  http::JsonBody body(request);
  const std::string email = normalized_email(body.required_string("email", "Email"));
  const std::string destination = safe_callback_url(body.optional_string("redirectTo", "Redirect"), ctx.web_app_base_url);
  // The same answer whether or not the address has an account; the limit counts the asking.
  require_sending_turn(ctx, request, email, Sending::kResetLink);
  if (auto user = ctx.users.find_by_email(email)) {
    const std::string token = ctx.verification_tokens.issue(user->id, kResetPurpose, kResetLinkLifetimeMs);
    const std::string link =
        ctx.api_base_url + "/api/auth/reset-password?token=" + url_escaped(token) + "&callbackURL=" + url_escaped(destination);
    ctx.mailer.send({email, "Reset your password", "Open this link to set a new password: " + link, link, std::nullopt, 0});
  }
  return http::Response::json({{"status", true}});
}

// Opening the link: on to the app with the token, or with an error it can show. The token
// travels in the query, which the request log leaves out.
http::Response open_reset_link(app::ServiceContext& ctx, http::Request& request) {
  const std::string destination = safe_callback_url(request.query_value("callbackURL"), ctx.web_app_base_url);
  const std::string token = request.query_value("token").value_or("");
  if (token.empty() || ctx.verification_tokens.peek(token, kResetPurpose) != TokenCheck::kValid)
    return http::Response::redirect(with_query(destination, "error", "INVALID_TOKEN"));
  return http::Response::redirect(with_query(destination, "token", token));
}

http::Response reset_password(app::ServiceContext& ctx, http::Request& request) {
  http::JsonBody body(request);
  const std::string token = body.required_string("token", "Token");
  const std::string password = body.required_string("newPassword", "New password");
  check_new_password(password);
  const ConsumedToken consumed = ctx.verification_tokens.consume(token, kResetPurpose);
  if (consumed.check != TokenCheck::kValid)
    throw http::HttpError(400, "INVALID_TOKEN", "Reset link expired or invalid. Request a new one.");
  ctx.users.set_password_hash(consumed.user_id, crypto::hash_password(password));
  // The link came by mail, which proves the address as a verification link would.
  ctx.users.mark_verified(consumed.user_id);
  // Whoever knew the old password is signed out everywhere, and their devices trusted no more.
  ctx.sessions.remove_all_for_user(consumed.user_id);
  ctx.short_tokens.remove_all_for_user(token_kind::kTrustedDevice, consumed.user_id);
  return http::Response::json({{"status", true}});
}

}  // namespace

void register_password_reset_routes(http::Router& router, app::ServiceContext& ctx) {
  router.add("POST", "/api/auth/request-password-reset", [&ctx](http::Request& r) { return request_reset(ctx, r); });
  router.add("GET", "/api/auth/reset-password", [&ctx](http::Request& r) { return open_reset_link(ctx, r); });
  router.add_slow("POST", "/api/auth/reset-password", [&ctx](http::Request& r) { return reset_password(ctx, r); });
}

}  // namespace velto::auth
