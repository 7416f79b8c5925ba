/*
 * Finds one cookie in a request's Cookie header and formats the Set-Cookie values that set or
 * clear one.
 */
#include "http/cookies.h"

namespace velto::http {

// The first match wins, and its value is returned as sent. In "a=1; sid=x", "sid" is found at 5
// with its "=" at 8, giving "x".
std::optional<std::string> cookie_value(const std::string& header, const std::string& name) {
  std::size_t pos = 0;
  while (pos < header.size()) {
    std::size_t end = header.find(';', pos);
    if (end == std::string::npos) end = header.size();
    std::size_t start = header.find_first_not_of(' ', pos);
    if (start < end) {
      std::size_t eq = header.find('=', start);
      if (eq < end && header.compare(start, eq - start, name) == 0 && eq - start == name.size())
        return header.substr(eq + 1, end - eq - 1);
    }
    pos = end + 1;
  }
  return std::nullopt;
}

std::string http_only_cookie(const std::string& name, const std::string& value, const std::string& path,
                             long long max_age_seconds) {
  return name + "=" + value + "; Path=" + path + "; HttpOnly; SameSite=Lax; Max-Age=" + std::to_string(max_age_seconds);
}

// Browsers replace a cookie only when the path matches too, so pass the one it was set with.
std::string expired_cookie(const std::string& name, const std::string& path) {
  return name + "=; Path=" + path + "; HttpOnly; SameSite=Lax; Max-Age=0";
}

}  // namespace velto::http
