#include "auth/me_route.h"

namespace velto::auth {

void register_me_route(http::Router& router) {
  router.add("GET", "/v1/me", [](http::Request& request) {
    // The server's token gate has run for every /v1 path, so `access` is set here.
    const http::AccessClaims& who = *request.access;
    return http::Response::envelope({{"user_id", who.user_id}, {"profile_id", who.profile_id}});
  });
}

}  // namespace velto::auth
