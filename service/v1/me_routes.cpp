#include "v1/me_routes.h"

namespace velto::v1 {

void register_me_routes(http::Router& router) {
  router.add("GET", "/v1/me", [](http::Request& request) {
    // The server's token gate has run for every /v1 path, so `access` is set here.
    const http::AccessClaims& who = *request.access;
    return http::Response::envelope({{"user_id", who.user_id}, {"profile_id", who.profile_id}});
  });
}

}  // namespace velto::v1
