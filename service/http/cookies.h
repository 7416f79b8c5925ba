#pragma once
// The session cookie: reading it from a Cookie header and writing Set-Cookie values.

#include <optional>
#include <string>

namespace velto::http {

inline constexpr const char* kSessionCookie = "velto_session";

std::optional<std::string> cookie_value(const std::string& cookie_header, const std::string& name);

// HttpOnly and SameSite=Lax: page scripts never see it, and other sites' forms do not send it.
std::string session_cookie(const std::string& token, long long max_age_seconds);
std::string expired_session_cookie();

}  // namespace velto::http
