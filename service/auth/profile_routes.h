#pragma once
// /api/auth/profiles: list, create, switch, rename and finish onboarding. The active profile
// belongs to the sign-in session, so two devices can work in different profiles.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::auth {

void register_profile_routes(http::Router& router, app::ServiceContext& context);

// The session's active profile while it still exists, else the account's default.
std::optional<Profile> active_profile(app::ServiceContext& context, const Session& session);

}  // namespace velto::auth
