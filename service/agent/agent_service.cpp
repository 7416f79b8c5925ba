#include "agent/agent_service.h"

#include "agent/agent_context.h"
#include "agent/agent_routes.h"
#include "agent/chat_endpoint.h"
#include "agent/socket_faults.h"

namespace velto::agent {

struct AgentService::Parts {
  ThreadStore threads;
  WorkspaceData data;
  ScenarioLibrary scenarios;
  ScriptedAgent agent;
  AgentContext context;
  std::unique_ptr<SocketFaults> faults;
  ChatEndpoint endpoint;

  Parts(SoupServer* server, storage::Database& db, auth::UserStore& users, auth::ProfileStore& profiles,
        const auth::AccessTokens& tokens, mail::Mailer& mailer, const AgentSettings& settings, bool dev)
      : threads(db),
        data(db),
        scenarios(settings.scenarios_dir),
        agent(data, mailer, settings.pacing_ms),
        context{settings, threads, scenarios, agent, users},
        faults(dev ? std::make_unique<SocketFaults>() : nullptr),
        endpoint(server, context, tokens, profiles, faults.get()) {}
};

AgentService::AgentService(SoupServer* api_server, http::Router& router, storage::Database& db,
                           auth::UserStore& users, auth::ProfileStore& profiles, const auth::AccessTokens& tokens,
                           mail::Mailer& mailer, const AgentSettings& settings, bool dev)
    : parts_(std::make_unique<Parts>(api_server, db, users, profiles, tokens, mailer, settings, dev)) {
  register_agent_routes(router, parts_->threads, profiles, parts_->endpoint);
  if (parts_->faults) register_socket_fault_routes(router, *parts_->faults);
}

AgentService::~AgentService() = default;

}  // namespace velto::agent
