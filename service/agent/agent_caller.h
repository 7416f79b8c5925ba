#pragma once
// Who an agent API call acts for: the user and profile its access token names. A profile
// deleted since the token was issued has no assistant to talk to.

#include "auth/profile_store.h"
#include "http/request.h"

namespace velto::agent {

// A 400 "NO_PROFILE" when the token's profile is gone.
const http::AccessClaims& agent_caller(const http::Request& request, auth::ProfileStore& profiles);

}  // namespace velto::agent
