/*
 * Serves the four two-factor routes: two that verify a code, one that starts setup and one that
 * switches it off. enable stores a secret and backup codes, but two-factor stays off until verify
 * accepts a first authenticator code. During a sign-in, verify trades the pending token for a
 * session through finish_sign_in; on an existing session it confirms the user instead. Both paths
 * judge the code through code_accepted.
 */
#include "auth/two_factor_routes.h"

#include <sodium.h>

#include "auth/confirmation.h"
#include "auth/password_check.h"
#include "auth/second_factor_tokens.h"
#include "auth/sign_in_reply.h"
#include "auth/callback_url.h"
#include "crypto/base32.h"
#include "crypto/totp.h"
#include "http/cookies.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "storage/timestamps.h"

namespace velto::auth {

namespace {

constexpr int kBackupCodeCount = 10;
constexpr const char* kIssuer = "Velto";

std::string backup_code() {
  // 10 characters from an alphabet without look-alikes, shown as two groups of five.
  static constexpr char kAlphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";
  std::string code;
  for (int i = 0; i < 10; ++i) {
    if (i == 5) code.push_back('-');
    // sizeof counts the closing NUL, so subtracting 1 leaves 31 characters and indexes 0 to 30.
    // randombytes_uniform picks without bias; a plain remainder would favour some characters.
    code.push_back(kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)]);
  }
  return code;
}

http::HttpError wrong_code() { return http::HttpError(401, "INVALID_CODE", "That code isn't right."); }

enum class CodeKind { kTotp, kBackup };

// Whether `code` is a right, unused code of this kind for the account (using it up).
bool code_accepted(app::ServiceContext& ctx, const std::string& user_id, const std::string& code, CodeKind kind) {
  if (kind == CodeKind::kBackup) return ctx.two_factor.use_backup_code(user_id, code);
  auto two_factor = ctx.two_factor.find(user_id);
  if (!two_factor) return false;
  // The clock gives milliseconds while TOTP counts in seconds, hence the division.
  auto step = crypto::matching_totp_step(two_factor->secret, code, storage::now_ms() / 1000);
  // A matching code isn't enough: use_step must also accept its time step, or a code seen once
  // could be sent again while it is still current.
  return step && ctx.two_factor.use_step(user_id, *step);
}

// The second step of a sign-in: the pending token and a right code make the session.
http::Response finish_sign_in(app::ServiceContext& ctx, const PendingSecondFactor& pending, const std::string& code,
                              CodeKind kind, bool trust_device) {
  if (!code_accepted(ctx, pending.user_id, code, kind)) {
    // Wrong tries 1 to 4 end in INVALID_CODE. The fifth reaches the limit, removes the pending
    // token and sends the user back to the first factor. A count of 0, for a token already gone,
    // also ends in INVALID_CODE.
    if (ctx.short_tokens.count_attempt(token_kind::kPendingSecondFactor, pending.token) >= kPendingSecondFactorMaxAttempts) {
      ctx.short_tokens.remove(token_kind::kPendingSecondFactor, pending.token);
      throw http::HttpError(401, "TOO_MANY_ATTEMPTS", "Too many tries. Sign in again.");
    }
    throw wrong_code();
  }
  // Removed before the session is made, so a spent pending token can't start another sign-in.
  ctx.short_tokens.remove(token_kind::kPendingSecondFactor, pending.token);
  // The account may have gone since the first factor; the token holds just its id.
  auto user = ctx.users.find_by_id(pending.user_id);
  if (!user) throw http::unauthorized("Sign in again to continue.");
  http::Response reply = new_session_reply(ctx, *user, pending.sign_in_method);
  // The reply already has the session cookie, so this Set-Cookie must be added beside it, not
  // replace it. Name and path have to match those the cookie was set with, or the browser would
  // keep the old one.
  reply.with_header("Set-Cookie", http::expired_cookie(http::kTwoFactorCookie, http::kTwoFactorCookiePath));
  if (trust_device) {
    const std::string trust = issue_trusted_device(ctx, user->id);
    reply.with_header("Set-Cookie", http::http_only_cookie(http::kTrustDeviceCookie, trust, http::kTrustDeviceCookiePath,
                                                           kTrustedDeviceLifetimeMs / 1000))
        .with_header("set-auth-trust-device", trust);
  }
  return reply;
}

// verify-totp and verify-backup-code: with a pending token they finish a sign-in; on a
// signed-in session they turn two-factor on (the first right code after enable) or confirm.
http::Response verify(app::ServiceContext& ctx, http::Request& request, CodeKind kind) {
  http::JsonBody body(request);
  const std::string code = body.required_string("code", "Code");
  // Optional, and used only when a sign-in is being finished; on a signed-in session it has no
  // effect.
  const bool trust_device = body.has("trustDevice") && body.boolean("trustDevice", "Trust device");

  bool pending_present = false;
  // The pending token goes first, even when the request also carries a session.
  if (auto pending = pending_second_factor(ctx, request, &pending_present))
    return finish_sign_in(ctx, *pending, code, kind, trust_device);
  auto signed_in = find_signed_in(request, ctx.sessions, ctx.users);
  if (!signed_in) {
    if (pending_present) throw http::HttpError(401, "TWO_FACTOR_EXPIRED", "Your sign-in timed out. Sign in again.");
    throw http::unauthorized("Sign in again to continue.");
  }
  const std::string& user_id = signed_in->user.id;
  auto two_factor = ctx.two_factor.find(user_id);
  if (!two_factor) throw http::bad_request("Turn on two-factor authentication first.", "TWO_FACTOR_NOT_ENABLED");
  // A backup code doesn't show that the authenticator app works, so it can't complete the setup.
  if (!two_factor->enabled && kind == CodeKind::kBackup)
    throw http::bad_request("Finish setting up with a code from your authenticator app.", "TWO_FACTOR_NOT_ENABLED");
  // Wrong codes on a signed-in session count like wrong passwords: both guard the same account.
  const std::string key = "password:" + signed_in->user.email;
  const std::int64_t now = storage::now_ms();
  if (auto wait = ctx.rate_limiter.wait_ms(key, ctx.options.auth.password_failures_per_window, ctx.options.auth.rate_window_ms, now))
    throw_rate_limited(wait);
  if (!code_accepted(ctx, user_id, code, kind)) {
    ctx.rate_limiter.record(key, now);
    throw wrong_code();
  }
  if (!two_factor->enabled) ctx.two_factor.enable(user_id);
  mark_confirmed(ctx, signed_in->session);
  return http::Response::json({{"status", true}});
}

http::Response enable(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  http::JsonBody body(request);
  const std::string password = body.required_string("password", "Password");
  if (!has_password(who.user))
    throw http::bad_request("Set a password first (use \"Forgot password?\"), then turn on two-factor.",
                            "PASSWORD_NOT_SET");
  // A setup that was started but not confirmed passes here, so enable may be called again.
  if (ctx.two_factor.is_enabled(who.user.id))
    throw http::bad_request("Two-factor authentication is already on.", "TWO_FACTOR_ALREADY_ENABLED");
  if (!password_accepted(ctx, who.user.email, who.user, password))
    throw http::HttpError(401, "INVALID_PASSWORD", "That password isn't right.");

  std::string secret(20, '\0');  // 160 bits, the size RFC 4226 recommends for HMAC-SHA-1
  randombytes_buf(secret.data(), secret.size());
  std::vector<std::string> codes;
  for (int i = 0; i < kBackupCodeCount; ++i) codes.push_back(backup_code());
  ctx.two_factor.start(who.user.id, secret, codes);
  // The 20 bytes become 32 base32 characters. The digits and period told to the app must agree
  // with what matching_totp_step expects.
  const std::string uri = std::string("otpauth://totp/") + kIssuer + ":" + url_escaped(who.user.email) +
                          "?secret=" + crypto::base32_encode(secret) + "&issuer=" + kIssuer +
                          "&algorithm=SHA1&digits=6&period=30";
  // Wiped last, since start and the URI both read it; any earlier and they would get 20 zero
  // bytes.
  sodium_memzero(secret.data(), secret.size());
  return http::Response::json({{"totpURI", uri}, {"backupCodes", codes}});
}

http::Response disable(app::ServiceContext& ctx, http::Request& request) {
  const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
  require_fresh_confirmation(ctx, who);
  http::JsonBody body(request);
  const std::string password = body.required_string("password", "Password");
  if (!password_accepted(ctx, who.user.email, who.user, password))
    throw http::HttpError(401, "INVALID_PASSWORD", "That password isn't right.");
  ctx.two_factor.remove(who.user.id);
  // Otherwise an old trusted device could skip the second factor once two-factor is turned on
  // again.
  ctx.short_tokens.remove_all_for_user(token_kind::kTrustedDevice, who.user.id);
  return http::Response::json({{"status", true}});
}

}  // namespace

// The handlers keep a reference to ctx, so it must outlive the router.
void register_two_factor_routes(http::Router& router, app::ServiceContext& ctx) {
  router.add("POST", "/api/auth/two-factor/verify-totp",
             [&ctx](http::Request& r) { return verify(ctx, r, CodeKind::kTotp); });
  router.add("POST", "/api/auth/two-factor/verify-backup-code",
             [&ctx](http::Request& r) { return verify(ctx, r, CodeKind::kBackup); });
  router.add_slow("POST", "/api/auth/two-factor/enable", [&ctx](http::Request& r) { return enable(ctx, r); });
  router.add_slow("POST", "/api/auth/two-factor/disable", [&ctx](http::Request& r) { return disable(ctx, r); });
}

}  // namespace velto::auth
