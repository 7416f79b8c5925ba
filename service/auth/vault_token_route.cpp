/*
 * Answers a GET with an access token bound to the user, the session and its active profile, once
 * the sign-in check has supplied that session, or with a 409 when there is no profile.
 */
#include "auth/vault_token_route.h"

#include "auth/profile_routes.h"
#include "auth/session_lookup.h"
#include "http/http_error.h"
#include "storage/timestamps.h"

namespace velto::auth {

void register_vault_token_route(http::Router& router, app::ServiceContext& ctx) {
  router.add("GET", "/api/auth/vault-token", [&ctx](http::Request& request) {
    const SignedIn who = require_signed_in(request, ctx.sessions, ctx.users);
    auto profile = active_profile(ctx, who.session);
    if (!profile) throw http::HttpError(409, "NO_PROFILE", "This account has no profile yet.");
    // The token is issued in whole seconds, so 1700000000999 ms becomes 1700000000.
    const long long now = storage::now_ms() / 1000;
    return http::Response::json({{"token", ctx.access_tokens.issue(who.user.id, profile->id, who.session.id, now)},
                                 {"expires_in", kAccessTokenLifetimeSeconds}});
  });
}

}  // namespace velto::auth
