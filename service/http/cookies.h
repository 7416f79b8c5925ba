#pragma once
// The sign-in API's cookies: reading them from a Cookie header and writing Set-Cookie values.
// All are HttpOnly and SameSite=Lax: page scripts never see them, and other sites' forms do
// not send them.

#include <optional>
#include <string>

namespace velto::http {

inline constexpr const char* kSessionCookie = "velto_session";
// The pending second factor, sent by the browser only to the two-factor routes.
inline constexpr const char* kTwoFactorCookie = "velto_two_factor";
inline constexpr const char* kTwoFactorCookiePath = "/api/auth/two-factor";
inline constexpr const char* kTrustDeviceCookie = "velto_trust_device";
inline constexpr const char* kTrustDeviceCookiePath = "/api/auth";

std::optional<std::string> cookie_value(const std::string& cookie_header, const std::string& name);

std::string http_only_cookie(const std::string& name, const std::string& value, const std::string& path,
                             long long max_age_seconds);
std::string expired_cookie(const std::string& name, const std::string& path);

inline std::string session_cookie(const std::string& token, long long max_age_seconds) {
  return http_only_cookie(kSessionCookie, token, "/", max_age_seconds);
}
inline std::string expired_session_cookie() { return expired_cookie(kSessionCookie, "/"); }

}  // namespace velto::http
