#include "app/service_app.h"

#include <glib-unix.h>
#include <sys/stat.h>

#include <stdexcept>

#include "agent/agent_service.h"
#include "app/service_context.h"
#include "auth/account_routes.h"
#include "auth/confirm_routes.h"
#include "auth/email_code_routes.h"
#include "auth/password_reset_routes.h"
#include "auth/profile_routes.h"
#include "auth/passkey_routes.h"
#include "auth/provider_routes.h"
#include "auth/two_factor_routes.h"
#include "auth/vault_token_route.h"
#include "avatars/avatar_routes.h"
#include "contacts/contact_routes.h"
#include "contacts/contact_seed_routes.h"
#include "crypto/key_file.h"
#include "crypto/signing_key.h"
#include "dev/dev_routes.h"
#include "dev/route_table_route.h"
#include "health/health_routes.h"
#include "http/api_server.h"
#include "pages/page_source_routes.h"
#include "settings/agent_configuration.h"
#include "storage/schema.h"
#include "tasks/task_create_route.h"
#include "tasks/task_routes.h"
#include "tasks/task_seed_routes.h"
#include "v1/me_routes.h"
#include "vault/vault.h"
#include "vault/vault_routes.h"
#include "web/web_server.h"
#include "workflows/workflow_routes.h"
#include "workflows/workflow_seed_routes.h"

namespace velto::app {

namespace {

std::filesystem::path prepared_data_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir))
    throw std::runtime_error("Cannot use the data folder " + dir.string() + ": " +
                             (ec ? ec.message() : "it is not a folder"));
  ::chmod(dir.c_str(), 0700);  // accounts and the signing key live here
  return dir;
}

std::string base_url(const std::string& host, int port) {
  const bool v6 = host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace

struct ServiceApp::Parts {
  Options options;
  std::filesystem::path data_dir;
  storage::Database db;
  auth::UserStore users{db};
  auth::SessionStore sessions{db};
  auth::ProfileStore profiles{db};
  auth::VerificationTokens verification_tokens{db};
  crypto::KeyBytes secrets_key;
  crypto::KeyedDigest code_digest{secrets_key, "otpcodes"};
  auth::OneTimeCodes one_time_codes{db, options.auth, code_digest};
  auth::ShortTokens short_tokens{db};
  crypto::SecretBox secret_box{secrets_key};
  auth::TwoFactorStore two_factor{db, secret_box};
  auth::PasskeyStore passkeys{db};
  workflows::WorkflowStore workflow_store{db};
  workflows::RunStore run_store{db, workflow_store};
  tasks::TaskStore task_store{db};
  contacts::ContactStore contact_store{db};
  settings::AgentConfiguration agent_configuration{db, secret_box, profiles};
  auth::RateLimiter rate_limiter;
  crypto::SigningKey signing_key;
  auth::AccessTokens access_tokens;
  mail::Mailer mailer;
  dev::FaultInjector faults;
  http::Router router;
  http::ApiServer api;
  web::WebServer web;
  ServiceContext context;
  std::unique_ptr<vault::Vault> vault;  // made once the tables exist
  std::unique_ptr<agent::AgentService> agent;  // after api: its sockets close before the server goes
  int api_port = 0;
  int web_port = 0;

  // A password check or an upload finalize may still be running on a worker thread when the
  // main loop stops; the vault, the agent and the stores it uses must outlive it.
  ~Parts() { api.wait_for_workers(); }

  explicit Parts(const Options& o)
      : options(o),
        data_dir(prepared_data_dir(o.data_dir)),
        db((data_dir / "velto.db").string()),
        secrets_key(crypto::load_or_create_key_file(data_dir / "secrets.key",
                                                    "everyone with two-factor on will have to set it up again")),
        signing_key(crypto::load_or_create_signing_key(data_dir)),
        access_tokens(signing_key,
                      [this](const std::string& session_id, const std::string& user_id) {
                        return sessions.is_live(session_id, user_id);
                      }),
        mailer(o.mail),
        api(router, access_tokens, o.dev ? &faults : nullptr),
        web(o.web_root),
        context{options.auth, users,        sessions,     profiles, verification_tokens, one_time_codes,
                short_tokens, two_factor,   passkeys,     rate_limiter, access_tokens,     mailer,
                data_dir,     o.dev,        "",           ""} {
    storage::migrate(db);
    // Ports first: mail links must name the addresses actually bound (port 0 in tests).
    api_port = api.listen(o.host, o.port);
    web_port = web.listen(o.host, o.web_port);
    context.api_base_url = base_url(o.host, api_port);
    context.web_app_base_url = base_url(o.host, web_port);

    vault = std::make_unique<vault::Vault>(db, data_dir, secret_box, options.vault);
    health::register_health_routes(router, options.vault);
    auth::register_account_routes(router, context);
    auth::register_email_code_routes(router, context);
    auth::register_password_reset_routes(router, context);
    auth::register_profile_routes(router, context);
    auth::register_two_factor_routes(router, context);
    auth::register_confirm_routes(router, context);
    auth::register_passkey_routes(router, context);
    auth::register_provider_routes(router, context);
    avatars::register_avatar_routes(router, context);
    auth::register_vault_token_route(router, context);
    v1::register_me_routes(router);
    vault::register_vault_routes(router, context, *vault);
    pages::register_page_source_routes(router, workflow_store);  // before "/workflows/:id"
    workflows::register_workflow_routes(router, workflow_store, run_store);
    tasks::register_task_routes(router, task_store);
    tasks::register_task_create_route(router, task_store, users);
    agent_configuration.register_routes(router);
    contacts::register_contact_routes(router, contact_store);
    if (o.dev) {
      dev::register_dev_routes(router, mailer, faults);
      dev::register_route_table_route(router);
    }
    agent = std::make_unique<agent::AgentService>(
        agent::AgentDependencies{api.soup_server(), router, db, users, profiles, access_tokens, signing_key, mailer,
                                 *vault, context.api_base_url,
                                 [this](const std::string& profile_id) {
                                   return agent_configuration.for_turn(profile_id);
                                 }},
        options.agent, o.dev);
    if (o.dev) {
      workflows::register_workflow_seed_routes(router, access_tokens, workflow_store, run_store);
      tasks::register_task_seed_routes(router, access_tokens, task_store);
      contacts::register_contact_seed_routes(router, access_tokens, contact_store);
    }
  }
};

ServiceApp::ServiceApp(const Options& options) : parts_(std::make_unique<Parts>(options)) {}
ServiceApp::~ServiceApp() = default;

int ServiceApp::api_port() const { return parts_->api_port; }
int ServiceApp::web_port() const { return parts_->web_port; }

void ServiceApp::run() {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  auto quit = [](gpointer l) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(l));
    return G_SOURCE_CONTINUE;  // removed below, once the loop has stopped
  };
  guint term = g_unix_signal_add(SIGTERM, quit, loop);
  guint interrupt = g_unix_signal_add(SIGINT, quit, loop);
  g_main_loop_run(loop);
  g_source_remove(term);
  g_source_remove(interrupt);
  g_main_loop_unref(loop);
}

}  // namespace velto::app
