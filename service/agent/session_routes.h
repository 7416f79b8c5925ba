#pragma once
// Changing a stored conversation (access token as bearer; 503 while the agent starts):
//   POST /api/agent/api/sessions/:id/compact   history → "Compact this conversation." + summary
//   POST /api/agent/api/sessions/:id/fork      a copy under a new id: { session_id }
//   POST /api/agent/api/sessions/:id/truncate  { user_ordinal }: that user message and all after it go
// A conversation whose turn is still running is not compacted or cut (409): the turn would
// go on writing into a history that no longer holds what it answers.

#include "agent/agent_startup.h"
#include "agent/thread_store.h"
#include "auth/profile_store.h"
#include "http/router.h"

namespace velto::agent {

class ChatEndpoint;

void register_session_routes(http::Router& router, ThreadStore& threads, auth::ProfileStore& profiles,
                             AgentStartup& startup, const ChatEndpoint& endpoint);

}  // namespace velto::agent
