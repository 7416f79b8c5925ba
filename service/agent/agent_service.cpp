#include "agent/agent_service.h"

#include "agent/agent_context.h"
#include "agent/agent_routes.h"
#include "agent/agent_seed_routes.h"
#include "agent/chat_endpoint.h"
#include "agent/command_routes.h"
#include "agent/deliverable_routes.h"
#include "agent/session_routes.h"
#include "agent/socket_faults.h"
#include "agent/subagent_routes.h"

namespace velto::agent {

struct AgentService::Parts {
  ThreadStore threads;
  SubagentStore subagents;
  WorkspaceData data;
  Deliverables deliverables;
  ScenarioLibrary scenarios;
  ScriptedAgent agent;
  AgentStartup startup;
  AgentContext context;
  std::unique_ptr<SocketFaults> faults;
  ChatEndpoint endpoint;

  Parts(const AgentDependencies& deps, const AgentSettings& settings, bool dev)
      : threads(deps.db),
        subagents(deps.db),
        data(deps.db, deps.vault),
        deliverables(deps.db, deps.vault, deps.signing_key, deps.api_base_url, settings.link_lifetime_seconds),
        scenarios(settings.scenarios_dir),
        agent(AgentTools{data, deps.mailer, deliverables, subagents, threads, deps.preferences}, settings.pacing_ms),
        startup(settings.start_delay_ms),
        context{settings, threads, scenarios, agent, deps.users, startup},
        faults(dev ? std::make_unique<SocketFaults>() : nullptr),
        endpoint(deps.api_server, context, deps.tokens, deps.profiles, faults.get()) {}
};

AgentService::AgentService(const AgentDependencies& deps, const AgentSettings& settings, bool dev)
    : parts_(std::make_unique<Parts>(deps, settings, dev)) {
  Parts& p = *parts_;
  register_agent_routes(deps.router, p.threads, deps.profiles, p.startup);
  register_session_routes(deps.router, p.threads, deps.profiles, p.startup, p.endpoint);
  register_subagent_routes(deps.router, p.subagents, deps.profiles, p.startup);
  register_command_routes(deps.router);
  register_deliverable_routes(deps.router, p.deliverables, deps.tokens, deps.profiles);
  if (dev) {
    register_socket_fault_routes(deps.router, *p.faults);
    register_agent_seed_routes(deps.router, deps.tokens, p.threads);
  }
}

AgentService::~AgentService() = default;

}  // namespace velto::agent
