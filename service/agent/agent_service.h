#pragma once
// The local agent as a whole: its stores, scenarios and scripted agent, the chat socket on
// the service API's server and the agent routes (conversations, helpers, download links,
// commands). One member of ServiceApp.

#include <libsoup/soup.h>

#include <memory>
#include <string>

#include "agent/agent_settings.h"
#include "agent/turn_preferences.h"
#include "auth/access_tokens.h"
#include "auth/profile_store.h"
#include "auth/user_store.h"
#include "crypto/signing_key.h"
#include "http/router.h"
#include "mail/mailer.h"
#include "storage/database.h"
#include "vault/vault.h"

namespace velto::agent {

// What the agent uses of the rest of the service.
struct AgentDependencies {
  SoupServer* api_server;
  http::Router& router;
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
  AgentService(const AgentDependencies& deps, const AgentSettings& settings, bool dev);
  ~AgentService();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace velto::agent
