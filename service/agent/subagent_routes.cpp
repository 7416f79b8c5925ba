/*
 * Registers three HTTP handlers that list, read and stop subagents. Each one resolves the caller,
 * checks startup for that caller's profile and only then touches the store. The profile id goes
 * into every store call, so a helper of another profile is simply not found. The handlers capture
 * references, so the store, the profiles and the startup object must outlive the router.
 */
#include "agent/subagent_routes.h"

#include "agent/agent_caller.h"
#include "http/http_error.h"

namespace velto::agent {

void register_subagent_routes(http::Router& router, SubagentStore& subagents, auth::ProfileStore& profiles,
                              AgentStartup& startup) {
  router.add("GET", "/api/agent/sessions/:id/subagents", [&subagents, &profiles, &startup](http::Request& request) {
    const auto& who = agent_caller(request, profiles);
    require_started(startup, who.profile_id);
    nlohmann::json list = nlohmann::json::array();
    for (const Subagent& subagent : subagents.for_thread(who.profile_id, request.params.at("id")))
      list.push_back(subagent_summary_json(subagent));
    return http::Response::json({{"subagents", list}});
  });

  router.add("GET", "/api/agent/subagents/:child", [&subagents, &profiles, &startup](http::Request& request) {
    const auto& who = agent_caller(request, profiles);
    require_started(startup, who.profile_id);
    auto found = subagents.find(who.profile_id, request.params.at("child"));
    if (!found) throw http::not_found("This subagent does not exist.");
    nlohmann::json out = subagent_summary_json(*found);
    out["result"] = {{"text", found->result}};
    return http::Response::json(out);
  });

  router.add("POST", "/api/agent/subagents/:child/stop", [&subagents, &profiles, &startup](http::Request& request) {
    const auto& who = agent_caller(request, profiles);
    require_started(startup, who.profile_id);
    const std::string& child = request.params.at("child");
    auto status = subagents.cancel(who.profile_id, child);
    if (!status) throw http::not_found("This subagent does not exist.");
    // The status is the one after the update: a running helper gives "cancelled" and a normal
    // answer, one already "done" gives 409. Stopping a cancelled helper again also succeeds.
    if (*status != "cancelled") throw http::HttpError(409, "ALREADY_FINISHED", "This subagent has already finished.");
    return http::Response::json({{"child_id", child}, {"status", *status}});
  });
}

}  // namespace velto::agent
