/*
 * Checks the token's user and profile against the store on each call; request.access must already
 * be set.
 */
#include "agent/agent_caller.h"

#include "http/http_error.h"

namespace velto::agent {

const http::AccessClaims& agent_caller(const http::Request& request, auth::ProfileStore& profiles) {
  const http::AccessClaims& who = *request.access;
  if (!profiles.find(who.user_id, who.profile_id))
    throw http::bad_request("Select a profile before using the assistant.", "NO_PROFILE");
  return who;
}

}  // namespace velto::agent
