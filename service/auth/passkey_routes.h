#pragma once
// /api/auth/passkey: registering a passkey on a signed-in account, signing in (or confirming)
// with one, listing and deleting them. The WebAuthn JSON forms are described in the README.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::auth {

void register_passkey_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::auth
