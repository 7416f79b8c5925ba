#pragma once
// What the path families share: the options, the stores, the token issuer, the mailer, the
// Vault, the agent and the addresses links must lead to. Built once by ServiceApp, once every
// part it names exists; each family's routes keep a reference.

#include <filesystem>
#include <string>

#include "app/options.h"
#include "auth/access_tokens.h"
#include "auth/one_time_codes.h"
#include "auth/passkey_store.h"
#include "auth/profile_store.h"
#include "auth/rate_limiter.h"
#include "auth/session_store.h"
#include "auth/short_tokens.h"
#include "auth/two_factor_store.h"
#include "auth/user_store.h"
#include "auth/verification_tokens.h"
#include "mail/mailer.h"

namespace velto {
namespace agent {
class AgentService;
}
namespace contacts {
class ContactStore;
}
namespace dev {
class FaultInjector;
}
namespace settings {
class AgentConfiguration;
}
namespace storage {
class Database;
}
namespace tasks {
class TaskStore;
}
namespace vault {
class Vault;
}
namespace workflows {
class RunEngine;
class RunStore;
class TriggerScheduler;
class WorkflowStore;
}  // namespace workflows
}  // namespace velto

namespace velto::app {

struct ServiceContext {
  const Options& options;
  storage::Database& db;
  auth::UserStore& users;
  auth::SessionStore& sessions;
  auth::ProfileStore& profiles;
  auth::VerificationTokens& verification_tokens;
  auth::OneTimeCodes& one_time_codes;
  auth::ShortTokens& short_tokens;
  auth::TwoFactorStore& two_factor;
  auth::PasskeyStore& passkeys;
  auth::RateLimiter& rate_limiter;
  auth::AccessTokens& access_tokens;
  mail::Mailer& mailer;
  dev::FaultInjector& faults;  // consulted by the server only under --dev
  workflows::WorkflowStore& workflows;
  workflows::RunStore& runs;
  workflows::RunEngine& run_engine;
  workflows::TriggerScheduler& triggers;
  tasks::TaskStore& tasks;
  contacts::ContactStore& contacts;
  settings::AgentConfiguration& agent_configuration;
  vault::Vault& vault;
  agent::AgentService& agent;
  std::filesystem::path data_dir;
  bool dev = false;              // the stand-in sign-in provider is offered
  std::string api_base_url;      // e.g. http://127.0.0.1:8686
  std::string web_app_base_url;  // e.g. http://127.0.0.1:8687
};

}  // namespace velto::app
