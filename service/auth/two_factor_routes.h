#pragma once
// /api/auth/two-factor: set-up (enable, first verify turns it on), the second step of a
// sign-in (verify-totp, verify-backup-code with the pending token), confirmation while
// signed in, and disable.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::auth {

void register_two_factor_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::auth
