#pragma once
// GET /dev/routes (--dev only): every route of the API as its method and pattern, so tests can
// walk all of them (the routes registered after this one included: it reads the table when
// asked).

#include "http/router.h"

namespace velto::dev {

void register_route_table_route(http::Router& router);

}  // namespace velto::dev
