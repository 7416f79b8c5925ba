#pragma once
// GET /api/auth/vault-token: trades the sign-in session for a 15-minute access token that
// names the user and the session's active profile.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::auth {

void register_vault_token_route(http::Router& router, app::ServiceContext& context);

}  // namespace velto::auth
