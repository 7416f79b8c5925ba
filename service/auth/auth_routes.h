#pragma once
// The sign-in family: /api/auth (accounts, sessions, profiles, mailed codes and links, the
// vault token, two-factor, confirmation, passkeys, providers, profile photos), the photos
// themselves under /avatars and GET /v1/me. One file per part; this registers them all.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::auth {

void register_auth_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::auth
