#pragma once
// The replies that end a sign-in, whichever way the user proved who they are.

#include <string>

#include "app/service_context.h"
#include "auth/session_store.h"
#include "auth/user_store.h"
#include "http/request.h"
#include "http/response.h"

namespace velto::auth {

// The session cookie for browsers and the bearer in set-auth-token for the desktop shell,
// whose web view keeps no cookies.
http::Response sign_in_reply(const NewSession& created, const User& user);

// A new session in the account's default profile, and its reply.
http::Response new_session_reply(app::ServiceContext& ctx, const User& user, const std::string& sign_in_method);

// After a password or a mailed code: the session, or, when the account has two-factor on and
// this device is not trusted, { twoFactorRedirect, twoFactorMethods } with the pending
// second-factor token (cookie for browsers, set-auth-two-factor for the shell) and no session.
http::Response first_factor_reply(app::ServiceContext& ctx, const http::Request& request, const User& user,
                                  const std::string& sign_in_method);

}  // namespace velto::auth
