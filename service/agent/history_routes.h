#pragma once
// The agent API's plain requests: the agent configuration the chat checks before it
// connects, and the read side of stored conversations (session list and messages).
//   GET /api/agent/config
//   GET /api/agent/api/sessions?page&per_page&channels&search&sort_by&order
//   GET /api/agent/api/sessions/:id/messages?page&per_page

#include "agent/agent_startup.h"
#include "agent/thread_store.h"
#include "auth/profile_store.h"
#include "http/router.h"

namespace velto::agent {

void register_history_routes(http::Router& router, ThreadStore& threads, auth::ProfileStore& profiles,
                             AgentStartup& startup);

}  // namespace velto::agent
