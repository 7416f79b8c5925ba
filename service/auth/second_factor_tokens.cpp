/*
 * Issues and reads back the two tokens of a two-factor sign-in, both kept in ctx.short_tokens
 * under their own kind. Each is looked for in a request header first and in a cookie second.
 * Reading one leaves it in place; the caller removes the pending token when it is spent.
 */
#include "auth/second_factor_tokens.h"

#include "http/cookies.h"

namespace velto::auth {

namespace {

std::optional<std::string> header_or_cookie(const http::Request& request, const char* header, const char* cookie) {
  // An empty header counts as absent, so the cookie still gets its chance.
  if (auto value = request.header(header); value && !value->empty()) return value;
  if (auto cookies = request.header("cookie")) {
    auto value = http::cookie_value(*cookies, cookie);
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

}  // namespace

std::string issue_pending_second_factor(app::ServiceContext& ctx, const std::string& user_id,
                                        const std::string& sign_in_method) {
  return ctx.short_tokens.issue(token_kind::kPendingSecondFactor, user_id, sign_in_method,
                                kPendingSecondFactorLifetimeMs);
}

std::optional<PendingSecondFactor> pending_second_factor(app::ServiceContext& ctx, const http::Request& request,
                                                         bool* present) {
  auto token = header_or_cookie(request, "x-auth-two-factor", http::kTwoFactorCookie);
  // Set before the lookup, so an expired token reports true here and still yields nothing.
  if (present) *present = token.has_value();
  if (!token) return std::nullopt;
  auto held = ctx.short_tokens.find(token_kind::kPendingSecondFactor, *token);
  if (!held || !held->user_id) return std::nullopt;
  return PendingSecondFactor{*token, *held->user_id, held->payload};
}

std::string issue_trusted_device(app::ServiceContext& ctx, const std::string& user_id) {
  return ctx.short_tokens.issue(token_kind::kTrustedDevice, user_id, "", kTrustedDeviceLifetimeMs);
}

bool device_is_trusted(app::ServiceContext& ctx, const http::Request& request, const std::string& user_id) {
  auto token = header_or_cookie(request, "x-auth-trust-device", http::kTrustDeviceCookie);
  if (!token) return false;
  auto held = ctx.short_tokens.find(token_kind::kTrustedDevice, *token);
  // A token held without a user compares unequal to every id, so it matches no account.
  return held && held->user_id == user_id;
}

}  // namespace velto::auth
