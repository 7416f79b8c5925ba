#pragma once
// Google and Apple sign-in. This local service has no real provider; with --dev it offers a
// stand-in provider page that completes or cancels the flow, so both the browser flow
// (/sign-in/social) and the phone flow (/native-sign-in/start and /exchange) run offline.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::auth {

void register_provider_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::auth
