#pragma once
// What the chat sockets and the threads they watch share: the options, the stores, the
// scenarios and the scripted agent. Owned by AgentService.

#include "agent/agent_options.h"
#include "agent/agent_startup.h"
#include "agent/scenario_library.h"
#include "agent/scripted_agent.h"
#include "agent/thread_store.h"
#include "auth/user_store.h"

namespace velto::agent {

struct AgentContext {
  const AgentOptions& options;
  ThreadStore& threads;
  const ScenarioLibrary& scenarios;
  ScriptedAgent& agent;
  auth::UserStore& users;
  AgentStartup& startup;
};

// Who opened a socket, from its access token.
struct ChatIdentity {
  std::string user_id;
  std::string profile_id;
};

}  // namespace velto::agent
