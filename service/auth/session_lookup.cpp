/*
 * Turns a request into its session and user in three steps: take the token, find the live session,
 * load that session's user. A miss at any step means not signed in, and require_signed_in turns
 * that into an error.
 */
#include "auth/session_lookup.h"

#include "auth/access_tokens.h"
#include "http/cookies.h"
#include "http/http_error.h"

namespace velto::auth {

std::optional<std::string> session_token(const http::Request& request) {
  // A bearer token wins outright: when it is stale, the cookie isn't tried.
  if (auto bearer = bearer_token(request)) return bearer;
  if (auto cookies = request.header("cookie")) {
    auto value = http::cookie_value(*cookies, http::kSessionCookie);
    if (value && !value->empty()) return value;
  }
  return std::nullopt;
}

std::optional<SignedIn> find_signed_in(const http::Request& request, SessionStore& sessions, UserStore& users) {
  auto token = session_token(request);
  if (!token) return std::nullopt;
  auto session = sessions.find_by_token(*token);
  if (!session) return std::nullopt;
  auto user = users.find_by_id(session->user_id);
  if (!user) return std::nullopt;
  return SignedIn{*session, *user, *token};
}

SignedIn require_signed_in(const http::Request& request, SessionStore& sessions, UserStore& users) {
  auto signed_in = find_signed_in(request, sessions, users);
  if (!signed_in) throw http::unauthorized("Session expired. Sign in again.");
  return *signed_in;
}

}  // namespace velto::auth
