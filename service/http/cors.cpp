/*
 * Decides which Origin values count as the service's own and builds the CORS headers for them.
 * preflight_response() runs the check itself, while add_cors_headers() writes whatever origin it
 * is handed, so a caller has to pass that origin through is_allowed_origin() first.
 */
#include "http/cors.h"

#include <cctype>

namespace velto::http {

namespace {

constexpr std::string_view kShellOrigin = "velto://app";
constexpr std::string_view kLoopbackHosts[] = {"http://127.0.0.1", "http://localhost", "http://[::1]"};

bool is_port(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

bool is_allowed_origin(std::string_view origin) {
  if (origin == kShellOrigin) return true;
  for (std::string_view host : kLoopbackHosts) {
    if (origin.substr(0, host.size()) != host) continue;
    std::string_view rest = origin.substr(host.size());
    // Exactly the host, or the host and ":port"; anything else ("127.0.0.1.evil.test",
    // a path, user info) is another site.
    if (rest.empty()) return true;
    if (rest[0] == ':' && is_port(rest.substr(1))) return true;
  }
  return false;
}

void add_cors_headers(Response& response, const std::string& origin) {
  // Browsers reject "*" on a reply with credentials, so the one origin is echoed, and Vary keeps a
  // cache from reusing the reply for another origin.
  response.with_header("Access-Control-Allow-Origin", origin)
      .with_header("Access-Control-Allow-Credentials", "true")
      .with_header("Access-Control-Expose-Headers", "set-auth-token, set-auth-two-factor, set-auth-trust-device, Retry-After")
      .with_header("Vary", "Origin");
}

Response preflight_response(const std::string& origin) {
  if (!is_allowed_origin(origin)) return Response::error(403, "ORIGIN_NOT_ALLOWED", "This origin may not call Velto.");
  Response r = Response::no_content();
  add_cors_headers(r, origin);
  r.with_header("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS")
      .with_header("Access-Control-Allow-Headers",
                   "Authorization, Content-Type, x-auth-two-factor, x-auth-trust-device, x-captcha-response")
      .with_header("Access-Control-Max-Age", "600");
  return r;
}

}  // namespace velto::http
