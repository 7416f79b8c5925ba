#pragma once
// /api/auth/confirm/methods and /confirm/password (the "Confirm it's you" prompt), and
// /second-factor-status (whether the account should be asked to add a second factor).

#include "app/service_context.h"
#include "http/router.h"

namespace velto::auth {

void register_confirm_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::auth
