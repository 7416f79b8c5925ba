#pragma once
// The helpers a conversation's agent started (access token as bearer; 503 while the agent
// starts; another profile's helper is a 404 like an unknown one):
//   GET  /api/agent/sessions/:id/subagents   { subagents: [{ child_id, role, task, status }] }
//   GET  /api/agent/subagents/:child         { child_id, role, task, status, result: { text } }
//   POST /api/agent/subagents/:child/stop    a running helper is cancelled; 409 once it has ended

#include "agent/agent_startup.h"
#include "agent/subagent_store.h"
#include "auth/profile_store.h"
#include "http/router.h"

namespace velto::agent {

void register_subagent_routes(http::Router& router, SubagentStore& subagents, auth::ProfileStore& profiles,
                              AgentStartup& startup);

}  // namespace velto::agent
