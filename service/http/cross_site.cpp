/*
 * Flags a request with a method other than GET, HEAD or OPTIONS when is_allowed_origin() refuses
 * its Origin and it carries at least one of the service's three cookies.
 */
#include "http/cross_site.h"

#include "http/cookies.h"
#include "http/cors.h"

namespace velto::http {

bool is_cross_site_cookie_request(const Request& request) {
  if (request.method == "GET" || request.method == "HEAD" || request.method == "OPTIONS") return false;
  const auto origin = request.header("origin");
  if (!origin || is_allowed_origin(*origin)) return false;
  const auto cookies = request.header("cookie");
  if (!cookies) return false;
  for (const char* name : {kSessionCookie, kTwoFactorCookie, kTrustDeviceCookie})
    if (cookie_value(*cookies, name)) return true;
  return false;
}

}  // namespace velto::http
