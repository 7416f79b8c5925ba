#pragma once
// Finds the sign-in session of a request to the sign-in API: the bearer session token (the
// desktop shell, which cannot keep cookies) or else the session cookie (browsers).

#include <optional>
#include <string>

#include "auth/session_store.h"
#include "auth/user_store.h"
#include "http/request.h"

namespace velto::auth {

struct SignedIn {
  Session session;
  User user;
  std::string token;
};

std::optional<std::string> session_token(const http::Request& request);
std::optional<SignedIn> find_signed_in(const http::Request& request, SessionStore& sessions, UserStore& users);
// The same, or a 401 reply when nobody is signed in.
SignedIn require_signed_in(const http::Request& request, SessionStore& sessions, UserStore& users);

}  // namespace velto::auth
