/*
 * Serves email sign-up and sign-in, address verification, session lookup and sign-out. Handlers
 * validate the body first, then apply the sending limits where mail may go out, and then touch the
 * stores. A new account gets no session: it has to follow the mailed link, which leads back to
 * verify_email, before sign_in lets it past the verification check. Failures are mostly thrown as
 * HTTP errors, while verify_email returns them, since a browser following a link may need a
 * redirect.
 */
#include "auth/account_routes.h"

#include "auth/account_fields.h"
#include "auth/callback_url.h"
#include "auth/password_check.h"
#include "auth/sending_limits.h"
#include "auth/session_lookup.h"
#include "auth/sign_in_reply.h"
#include "crypto/password_hash.h"
#include "http/cookies.h"
#include "http/http_error.h"
#include "http/json_body.h"

namespace velto::auth {

namespace {

constexpr std::int64_t kVerificationLinkLifetimeMs = 24LL * 60 * 60 * 1000;
// Written into the token when it is issued and asked for again when it is consumed, so both calls
// have to use this same value.
constexpr const char* kVerifyPurpose = "verify-email";

// The callback goes through safe_callback_url before it enters the link. Token and callback are
// escaped separately, so a & or = inside either cannot split the query.
void send_verification_mail(app::ServiceContext& ctx, const User& user, const std::optional<std::string>& callback) {
  const std::string token = ctx.verification_tokens.issue(user.id, kVerifyPurpose, kVerificationLinkLifetimeMs);
  const std::string link = ctx.api_base_url + "/api/auth/verify-email?token=" + url_escaped(token) +
                           "&callbackURL=" + url_escaped(safe_callback_url(callback, ctx.web_app_base_url));
  ctx.mailer.send({user.email, "Verify your email", "Open this link to verify your email address: " + link, link,
                   std::nullopt, 0});
}

// The cheap field checks come before the sending turn, so a mistyped form does not use one up, and
// the turn comes before the costly password hash.
http::Response sign_up(app::ServiceContext& ctx, http::Request& request) {
  http::JsonBody body(request);
  const std::string name = required_name(body.required_string("name", "Name"), "Name", 100);
  const std::string email = normalized_email(body.required_string("email", "Email"));
  const std::string password = body.required_string("password", "Password");
  check_new_password(password);
  require_sending_turn(ctx, request, email, Sending::kSignUp);

  // An empty result means the email is taken. Leaving that to create avoids a separate lookup that
  // another sign-up could slip behind.
  auto user = ctx.users.create(email, name, crypto::hash_password(password));
  if (!user)
    throw http::HttpError(422, "USER_ALREADY_EXISTS", "An account with this email already exists. Sign in instead.");
  ctx.profiles.create(user->id, "Personal", true);
  send_verification_mail(ctx, *user, body.optional_string("callbackURL", "Callback URL"));
  // No session yet: the address has to be verified first.
  return http::Response::json({{"token", nullptr}, {"user", user_json(*user)}});
}

http::Response sign_in(app::ServiceContext& ctx, http::Request& request) {
  http::JsonBody body(request);
  const std::string email = normalized_email(body.required_string("email", "Email"));
  const std::string password = body.required_string("password", "Password");
  if (password.empty()) throw http::bad_request("Password is required.", "MISSING_FIELD");

  auto user = ctx.users.find_by_email(email);
  // Called even when no user was found, and the reply is the same for an unknown address and a
  // wrong password. `user` is dereferenced right after, so password_accepted must return false
  // when it is empty.
  if (!password_accepted(ctx, email, user, password))
    throw http::HttpError(401, "INVALID_EMAIL_OR_PASSWORD", "Invalid email or password.");
  if (!user->email_verified) {
    // The client moves to "Verify your email" and says a link was sent: send a fresh one,
    // unless this address had its share of links lately (the earlier ones still work).
    if (take_sending_turn(ctx, request, email, Sending::kVerificationLink) == 0)
      send_verification_mail(ctx, *user, body.optional_string("callbackURL", "Callback URL"));
    // Sent whether or not a new mail went out. It is reached after the password was accepted, so
    // it tells the account's state to someone who knows the password.
    throw http::HttpError(403, "EMAIL_NOT_VERIFIED", "Your email isn't verified yet.");
  }
  return first_factor_reply(ctx, request, *user, "email");
}

http::Response send_verification_email(app::ServiceContext& ctx, http::Request& request) {
  http::JsonBody body(request);
  const std::string email = normalized_email(body.required_string("email", "Email"));
  const auto callback = body.optional_string("callbackURL", "Callback URL");
  // The same answer whether or not the address has an account, so it cannot be probed: the
  // limit counts the asking, not the mail.
  require_sending_turn(ctx, request, email, Sending::kVerificationLink);
  if (auto user = ctx.users.find_by_email(email); user && !user->email_verified)
    send_verification_mail(ctx, *user, callback);
  return http::Response::json({{"status", true}});
}

http::Response verify_email(app::ServiceContext& ctx, http::Request& request) {
  const auto callback = request.query_value("callbackURL");
  // Also checked on the way back in, because the query of an opened link can differ from the one
  // that was mailed.
  const std::string destination = safe_callback_url(callback, ctx.web_app_base_url);
  // The sign-in screen tells a failed verification link from a failed reset link by `from`.
  auto fail = [&](const char* code, const char* message) {
    // With a callback, the failure travels as query values, for example from=verify-email and
    // error=TOKEN_EXPIRED; without one, the caller gets a plain 400 reply.
    if (callback) return http::Response::redirect(with_query(with_query(destination, "from", "verify-email"), "error", code));
    return http::Response::error(400, code, message);
  };

  const auto token = request.query_value("token");
  if (!token || token->empty()) return fail("INVALID_TOKEN", "That link is invalid or was already used.");
  // Consuming comes before the account lookup because the token is what names the user. The
  // account may have gone since the mail was sent, so it is looked up before being marked.
  const ConsumedToken consumed = ctx.verification_tokens.consume(*token, kVerifyPurpose);
  if (consumed.check == TokenCheck::kInvalid) return fail("INVALID_TOKEN", "That link is invalid or was already used.");
  if (consumed.check == TokenCheck::kExpired) return fail("TOKEN_EXPIRED", "That link has expired.");
  if (!ctx.users.find_by_id(consumed.user_id)) return fail("USER_NOT_FOUND", "That link's account no longer exists.");
  ctx.users.mark_verified(consumed.user_id);
  if (callback) return http::Response::redirect(with_query(destination, "from", "verify-email"));
  return http::Response::json({{"status", true}});
}

// Having no session is an ordinary answer here: the body is JSON null and not an error.
http::Response get_session(app::ServiceContext& ctx, http::Request& request) {
  auto signed_in = find_signed_in(request, ctx.sessions, ctx.users);
  if (!signed_in) return http::Response::json(nullptr);
  return http::Response::json({{"session", session_json(signed_in->session)}, {"user", user_json(signed_in->user)}});
}

http::Response sign_out(app::ServiceContext& ctx, http::Request& request) {
  // A missing cookie is not an error. The reply still reports success and expires the cookie, so
  // signing out twice works.
  if (auto token = session_token(request)) ctx.sessions.remove_by_token(*token);
  http::Response reply = http::Response::json({{"success", true}});
  reply.with_header("Set-Cookie", http::expired_session_cookie());
  return reply;
}

}  // namespace

void register_account_routes(http::Router& router, app::ServiceContext& ctx) {
  // Adapts a handler to the router's one-argument form. The lambda copies the function pointer but
  // refers to ctx, so the context must live as long as the routes are served.
  auto bind = [&ctx](http::Response (*handler)(app::ServiceContext&, http::Request&)) {
    return [&ctx, handler](http::Request& request) { return handler(ctx, request); };
  };
  // Sign-up hashes a password and sign-in checks one, which is slow on purpose, so these two are
  // registered as slow routes; the others use the plain form.
  router.add_slow("POST", "/api/auth/sign-up/email", bind(sign_up));
  router.add_slow("POST", "/api/auth/sign-in/email", bind(sign_in));
  router.add("POST", "/api/auth/send-verification-email", bind(send_verification_email));
  router.add("GET", "/api/auth/verify-email", bind(verify_email));
  router.add("GET", "/api/auth/get-session", bind(get_session));
  router.add("POST", "/api/auth/sign-out", bind(sign_out));
}

}  // namespace velto::auth
