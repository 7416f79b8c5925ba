#pragma once
// --dev only, loopback only: stored history for tests, in the stored-message shape, so a
// long conversation need not be typed turn by turn.
//   POST /dev/seed/agent/sessions/:id/messages { messages: [{ role, content, …any stored fields }] }
// A body is read whole before anything is stored; a bad message stores nothing.

#include "agent/thread_store.h"
#include "auth/access_tokens.h"
#include "http/router.h"

namespace velto::agent {

void register_agent_seed_routes(http::Router& router, const auth::AccessTokens& tokens, ThreadStore& threads);

}  // namespace velto::agent
