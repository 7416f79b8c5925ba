#pragma once
// The reply that signs someone in, whichever way they proved who they are.

#include "auth/session_store.h"
#include "auth/user_store.h"
#include "http/response.h"

namespace velto::auth {

// The session cookie for browsers and the bearer in set-auth-token for the desktop shell,
// whose web view keeps no cookies.
http::Response sign_in_reply(const NewSession& created, const User& user);

}  // namespace velto::auth
