/*
 * Assembles the running service in one object and drives its main loop. Construction opens the
 * data folder, database and keys, then migrates the tables, binds both ports, builds the parts
 * that need tables or addresses, and finally registers the routes. The members of Parts refer to
 * one another, so their declaration order is the order of construction, and its reverse the order
 * of destruction. The route handlers reach the parts through one ServiceContext that Parts owns.
 * run() then blocks until a signal ends the loop.
 */
#include "app/service_app.h"

#include <glib-unix.h>
#include <sys/stat.h>

#include <stdexcept>

#include "agent/agent_service.h"
#include "app/path_families.h"
#include "app/service_context.h"
#include "contacts/contact_store.h"
#include "crypto/key_file.h"
#include "crypto/signing_key.h"
#include "dev/fault_injector.h"
#include "http/api_server.h"
#include "http/site_server.h"
#include "settings/agent_configuration.h"
#include "storage/schema.h"
#include "tasks/task_store.h"
#include "vault/vault.h"
#include "web/static_site.h"
#include "workflows/run_engine.h"
#include "workflows/run_store.h"
#include "workflows/trigger_scheduler.h"
#include "workflows/workflow_store.h"

namespace velto::app {

namespace {

// Makes the folder, with its parents, and hands the path back so that it can initialise data_dir
// before anything opens a file inside.
std::filesystem::path prepared_data_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // `ec` reports a failed creation, and the second test catches a path that is there but is not a
  // folder. The message picks its ending by the same distinction.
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

// Members are initialised in the order they stand here, whatever order the constructor's list has.
// Moving one above something its initialiser uses would read an object that does not exist yet.
struct ServiceApp::Parts {
  // A copy of the caller's options, placed first because one_time_codes below is built from
  // options.auth.
  Options options;
  std::filesystem::path data_dir;
  // Declared ahead of the stores that are built on it, so it is also destroyed after them.
  storage::Database db;
  auth::UserStore users{db};
  auth::SessionStore sessions{db};
  auth::ProfileStore profiles{db};
  auth::VerificationTokens verification_tokens{db};
  // Has to be loaded before code_digest and secret_box, which are both keyed from it by their
  // initialisers.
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
  settings::AgentConfiguration agent_configuration{db, secret_box};
  auth::RateLimiter rate_limiter;
  crypto::SigningKey signing_key;
  auth::AccessTokens access_tokens;
  mail::Mailer mailer;
  dev::FaultInjector faults;
  // Handed to api while still empty; the routes are added at the end of the constructor.
  http::Router router;
  http::ApiServer api;
  http::SiteServer web;  // the built interface, on the second port
  std::unique_ptr<vault::Vault> vault;  // made once the tables exist
  std::unique_ptr<agent::AgentService> agent;  // after api: its sockets close before the server goes
  std::unique_ptr<workflows::RunEngine> run_engine;  // after api: its streams end before the server goes
  std::unique_ptr<workflows::TriggerScheduler> triggers;  // after the engine it starts runs on
  std::unique_ptr<ServiceContext> context;  // once every part it names exists
  int api_port = 0;
  int web_port = 0;

  // A password check or an upload finalize may still be running on a worker thread when the
  // main loop stops; the vault, the agent and the stores it uses must outlive it.
  ~Parts() { api.wait_for_workers(); }

  // The list opens files and loads keys, and the body does what needs a migrated database or a
  // bound port. If a step throws, the members already built are destroyed, but ~Parts does not
  // run.
  explicit Parts(const Options& o)
      : options(o),
        data_dir(prepared_data_dir(o.data_dir)),
        db((data_dir / "velto.db").string()),
        secrets_key(crypto::load_or_create_key_file(data_dir / "secrets.key",
                                                    "everyone with two-factor on will have to set it up again")),
        signing_key(crypto::load_or_create_signing_key(data_dir)),
        access_tokens(signing_key,
                      [this](const std::string& session_id, const std::string& user_id) {
                        // Asks the session store at each check, which is how a removed session
                        // makes its tokens fail. Capturing `this` ties the callback to this
                        // object, so Parts must stay at one address.
                        return sessions.is_live(session_id, user_id);
                      }),
        mailer(o.mail),
        api(router, access_tokens, o.dev ? &faults : nullptr),
        web([root = o.web_root](const std::string& method, const std::string& path) {
          // `root` is the lambda's own copy, so serving files does not depend on the caller's
          // options staying alive.
          return web::serve_static(root, method, path);
        }) {
    // The stores have already been constructed at this point, so their constructors run before the
    // migration and cannot count on tables in a new database.
    storage::migrate(db);
    // Ports first: mail links must name the addresses actually bound (port 0 in tests).
    api_port = api.listen(o.host, o.port);
    web_port = web.listen(o.host, o.web_port);
    // Uses the port that listen returned and not the requested one, which may be 0.
    const std::string api_base_url = base_url(o.host, api_port);

    vault = std::make_unique<vault::Vault>(db, data_dir, secret_box, options.vault);
    agent = std::make_unique<agent::AgentService>(
        agent::AgentDependencies{api, db, users, profiles, access_tokens, signing_key, mailer, *vault,
                                 api_base_url,
                                 [this](const std::string& profile_id) {
                                   // Looked up by profile on each call, so the agent is given a
                                   // way to ask for the configuration and not a snapshot from
                                   // startup.
                                   return agent_configuration.for_turn(profile_id);
                                 }},
        options.agent, o.dev);
    run_engine = std::make_unique<workflows::RunEngine>(db, run_store, *vault, options.workflows);
    // Runs before the scheduler exists, so no run started by a trigger can be mistaken for one
    // left over from an earlier process.
    run_engine->settle_interrupted_runs();
    triggers = std::make_unique<workflows::TriggerScheduler>(db, workflow_store, *run_engine);
    // The context holds references to these parts and owns none of them, apart from its own copies
    // of the strings and the data path. The pointers dereferenced here must therefore be set
    // already and must not be replaced later.
    context = std::make_unique<ServiceContext>(ServiceContext{.options = options,
                                                              .db = db,
                                                              .users = users,
                                                              .sessions = sessions,
                                                              .profiles = profiles,
                                                              .verification_tokens = verification_tokens,
                                                              .one_time_codes = one_time_codes,
                                                              .short_tokens = short_tokens,
                                                              .two_factor = two_factor,
                                                              .passkeys = passkeys,
                                                              .rate_limiter = rate_limiter,
                                                              .access_tokens = access_tokens,
                                                              .mailer = mailer,
                                                              .faults = faults,
                                                              .workflows = workflow_store,
                                                              .runs = run_store,
                                                              .run_engine = *run_engine,
                                                              .triggers = *triggers,
                                                              .tasks = task_store,
                                                              .contacts = contact_store,
                                                              .agent_configuration = agent_configuration,
                                                              .vault = *vault,
                                                              .agent = *agent,
                                                              .data_dir = data_dir,
                                                              .dev = o.dev,
                                                              .api_base_url = api_base_url,
                                                              .web_app_base_url = base_url(o.host, web_port)});
    // Last, because handlers keep a reference to *context and reach any part through it.
    register_path_families(router, *context);
  }
};

// All the work happens in the Parts constructor, so an exception from it reaches the caller and no
// half-built service remains.
ServiceApp::ServiceApp(const Options& options) : parts_(std::make_unique<Parts>(options)) {}
// Defined here and not in the header, because unique_ptr needs the complete Parts type to delete
// it.
ServiceApp::~ServiceApp() = default;

// The port bound at start: with 0 requested, this is how a caller learns the number that was
// picked.
int ServiceApp::api_port() const { return parts_->api_port; }
int ServiceApp::web_port() const { return parts_->web_port; }

void ServiceApp::run() {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  // Captures nothing, so it converts to the plain function pointer GLib takes; the loop arrives as
  // the user data.
  auto quit = [](gpointer l) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(l));
    return G_SOURCE_CONTINUE;  // removed below, once the loop has stopped
  };
  // GLib calls `quit` from the main loop and not inside the signal handler, where few functions
  // may be called.
  guint term = g_unix_signal_add(SIGTERM, quit, loop);
  guint interrupt = g_unix_signal_add(SIGINT, quit, loop);
  g_main_loop_run(loop);
  // Both sources carry the loop pointer, so they are removed before the loop is released.
  g_source_remove(term);
  g_source_remove(interrupt);
  g_main_loop_unref(loop);
}

}  // namespace velto::app
