// POST /api/auth/users/resolve: the user id behind an e-mail address, so an item can be
// shared with that person. Signed-in callers only.

#include <algorithm>

#include "auth/session_lookup.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "vault/vault_routes.h"
#include "http/trimmed.h"

namespace velto::vault {

void register_recipient_route(http::Router& router, app::ServiceContext& ctx) {
  router.add("POST", "/api/auth/users/resolve", [&ctx](http::Request& request) {
    auth::require_signed_in(request, ctx.sessions, ctx.users);
    http::JsonBody body(request);
    std::string email = http::trimmed(body.required_string("email", "E-mail"));
    std::transform(email.begin(), email.end(), email.begin(), [](unsigned char c) { return std::tolower(c); });
    auto user = email.empty() ? std::nullopt : ctx.users.find_by_email(email);
    if (!user) throw http::HttpError(404, "USER_NOT_FOUND", "No Velto account found for that email.");
    return http::Response::json({{"user_id", user->id}, {"email", user->email}, {"name", user->name}});
  });
}

}  // namespace velto::vault
