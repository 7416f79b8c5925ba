/*
 * Hands the body of an act request to TaskActs::act as the signed-in account, through the
 * handler's own copy of `acts`, so a when_given_to_agent callback has to be set before the route
 * is registered.
 */
#include "tasks/task_act_route.h"

#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/json_body.h"

namespace velto::tasks {

void register_task_act_route(http::Router& router, TaskActs acts) {
  router.add("POST", "/v1/agent/tasks/:id/act", [acts](http::Request& request) {
    const std::string& id = request.params.at("id");
    if (!crypto::is_ulid(id)) throw http::bad_request("A task id is a ULID.");
    const http::JsonBody body(request);
    const Viewer viewer{request.access->user_id, request.access->profile_id};
    return http::Response::envelope({{"task", acts.act(viewer, id, body.object())}});
  });
}

}  // namespace velto::tasks
