/*
 * Builds the list of routes afresh from the router's table on each request.
 */
#include "dev/route_table_route.h"

namespace velto::dev {

void register_route_table_route(http::Router& router) {
  // Holds the router by reference, so it must stay in place.
  router.add("GET", "/dev/routes", [&router](http::Request&) {
    nlohmann::json routes = nlohmann::json::array();
    for (const auto& [method, pattern] : router.table()) routes.push_back({{"method", method}, {"path", pattern}});
    return http::Response::envelope(routes);
  });
}

}  // namespace velto::dev
