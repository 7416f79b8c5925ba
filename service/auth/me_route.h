#pragma once
// GET /v1/me: who the access token says the caller is. The smallest authenticated /v1 route,
// used by the request layer's tests and by the load benchmark.

#include "http/router.h"

namespace velto::auth {

void register_me_route(http::Router& router);

}  // namespace velto::auth
