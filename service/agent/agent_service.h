#pragma once
// The local agent as a whole: its stores, scenarios and scripted agent and the chat socket on
// the service API's server. One member of ServiceApp; its routes (conversations, helpers,
// download links, commands) are registered like every other family's.

#include <memory>
#include <string>

#include "agent/agent_options.h"
#include "agent/turn_preferences.h"
#include "app/service_context.h"
#include "auth/access_tokens.h"
#include "auth/profile_store.h"
#include "auth/user_store.h"
#include "crypto/signing_key.h"
#include "http/router.h"
#include "mail/mailer.h"
#include "storage/database.h"
#include "vault/vault.h"

namespace velto::http {
class ApiServer;
}

namespace velto::agent {

// What the agent uses of the rest of the service.
struct AgentDependencies {
  http::ApiServer& api_server;  // the chat socket's port
  storage::Database& db;
  auth::UserStore& users;
  auth::ProfileStore& profiles;
  const auth::AccessTokens& tokens;
  const crypto::SigningKey& signing_key;  // download-link tokens get a key of their own from it
  mail::Mailer& mailer;
  vault::Vault& vault;
  std::string api_base_url;            // the start of the download links
  TurnPreferencesSource preferences;   // the user's model and reasoning choices
};

class AgentService {
 public:
  AgentService(const AgentDependencies& deps, const AgentOptions& options, bool dev);
  ~AgentService();

 private:
  friend void register_agent_routes(http::Router& router, app::ServiceContext& context);
  friend void register_agent_dev_routes(http::Router& router, app::ServiceContext& context);
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// /api/agent: configuration, stored conversations, helpers, download links, commands.
void register_agent_routes(http::Router& router, app::ServiceContext& context);
// --dev only: the chat socket's faults and stored history for tests.
void register_agent_dev_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::agent
