#pragma once
// The local agent as a whole: its stores, scenarios and scripted agent, the chat socket on
// the service API's server and the agent routes. One member of ServiceApp.

#include <libsoup/soup.h>

#include <memory>

#include "agent/agent_settings.h"
#include "auth/access_tokens.h"
#include "auth/profile_store.h"
#include "auth/user_store.h"
#include "http/router.h"
#include "mail/mailer.h"
#include "storage/database.h"

namespace velto::agent {

class AgentService {
 public:
  AgentService(SoupServer* api_server, http::Router& router, storage::Database& db, auth::UserStore& users,
               auth::ProfileStore& profiles, const auth::AccessTokens& tokens, mail::Mailer& mailer,
               const AgentSettings& settings, bool dev);
  ~AgentService();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace velto::agent
