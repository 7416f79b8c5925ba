/*
 * Turns a loopback request's bearer token into its claims, or throws: 403 for another computer,
 * unauthorized for a missing or refused token.
 */
#include "dev/seed_caller.h"

#include "http/http_error.h"
#include "storage/timestamps.h"

namespace velto::dev {

http::AccessClaims seeding_caller(const http::Request& request, const auth::AccessTokens& tokens) {
  if (!request.from_loopback) throw http::HttpError(403, "LOOPBACK_ONLY", "This is only available on this computer.");
  auto token = auth::bearer_token(request);
  if (!token) throw http::unauthorized("Sign in to continue.");
  // now_ms counts milliseconds; verify is given whole seconds.
  auto claims = tokens.verify(*token, storage::now_ms() / 1000);
  if (!claims) throw http::unauthorized("Session expired. Sign in again.");
  return *claims;
}

}  // namespace velto::dev
