#pragma once
// Forgotten passwords: /request-password-reset mails a link; opening it leads to the app's
// "Set a new password" with the token; /reset-password sets it and ends every session.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::auth {

void register_password_reset_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::auth
