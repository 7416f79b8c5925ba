#pragma once
// /api/auth: sign-up, e-mail verification, password sign-in, the session and sign-out.
// Replies use the sign-in client library's shapes: the result object on success, and
// { code, message } (inside the shared error body) on failure.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::auth {

void register_account_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::auth
