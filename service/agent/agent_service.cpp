/*
 * Wires the agent together: one hidden bundle holds the stores, the scripted agent, the startup
 * clock and the chat socket, and the two register functions hand references to its members to the
 * route groups. The routes and the socket therefore work on the same threads and the same startup
 * clock. The service must outlive the router's use of those routes.
 */
#include "agent/agent_service.h"

#include "agent/agent_context.h"
#include "agent/agent_seed_routes.h"
#include "agent/chat_endpoint.h"
#include "agent/command_routes.h"
#include "agent/deliverable_routes.h"
#include "agent/history_routes.h"
#include "agent/session_routes.h"
#include "agent/socket_faults.h"
#include "agent/subagent_routes.h"

namespace velto::agent {

// Members are built in this order and destroyed in reverse. The endpoint comes last because it
// keeps a reference to context and a raw pointer to faults, so both must exist before it and go
// after it.
struct AgentService::Parts {
  ThreadStore threads;
  SubagentStore subagents;
  WorkspaceData data;
  Deliverables deliverables;
  ScenarioLibrary scenarios;
  ScriptedAgent agent;
  // Keeps a reference to options.start_delay_ms, not a copy, so the options object has to outlive
  // this one.
  AgentStartup startup;
  AgentContext context;
  std::unique_ptr<SocketFaults> faults;
  ChatEndpoint endpoint;

  Parts(const AgentDependencies& deps, const AgentOptions& options, bool dev)
      : threads(deps.db),
        subagents(deps.db),
        data(deps.db, deps.vault),
        deliverables(deps.db, deps.vault, deps.signing_key, deps.api_base_url, options.link_lifetime_seconds),
        scenarios(options.scenarios_dir),
        agent(AgentTools{data, deps.mailer, deliverables, subagents, threads, deps.preferences}, options.pacing_ms),
        startup(options.start_delay_ms),
        context{options, threads, scenarios, agent, deps.users, startup},
        faults(dev ? std::make_unique<SocketFaults>() : nullptr),
        endpoint(deps.api_server, context, deps.tokens, deps.profiles, faults.get()) {}
};

AgentService::AgentService(const AgentDependencies& deps, const AgentOptions& options, bool dev)
    : parts_(std::make_unique<Parts>(deps, options, dev)) {}

// Defined here because unique_ptr needs the complete Parts to delete it.
AgentService::~AgentService() = default;

void register_agent_routes(http::Router& router, app::ServiceContext& context) {
  AgentService::Parts& p = *context.agent.parts_;
  register_history_routes(router, p.threads, context.profiles, p.startup);
  register_session_routes(router, p.threads, context.profiles, p.startup, p.endpoint);
  register_subagent_routes(router, p.subagents, context.profiles, p.startup);
  register_command_routes(router);
  register_deliverable_routes(router, p.deliverables, context.access_tokens, context.profiles);
}

void register_agent_dev_routes(http::Router& router, app::ServiceContext& context) {
  AgentService::Parts& p = *context.agent.parts_;
  // Requires a service built with dev true; otherwise faults is null.
  register_socket_fault_routes(router, *p.faults);
  register_agent_seed_routes(router, context.access_tokens, p.threads);
}

}  // namespace velto::agent
