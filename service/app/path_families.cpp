#include "app/path_families.h"

#include <span>

#include "agent/agent_service.h"
#include "auth/auth_routes.h"
#include "contacts/contact_routes.h"
#include "contacts/contact_seed_routes.h"
#include "dev/dev_routes.h"
#include "settings/settings_routes.h"
#include "tasks/task_routes.h"
#include "tasks/task_seed_routes.h"
#include "vault/vault_routes.h"
#include "workflows/workflow_routes.h"
#include "workflows/workflow_seed_routes.h"

namespace velto::app {

namespace {

struct PathFamily {
  const char* name;
  RegisterRoutes register_routes;
};

// The router refuses a route that could answer a path of another family's route, so the
// order of this table does not matter. Within a family a literal path beside a parameter
// ("/workflows/pages" beside "/workflows/:id") is registered first, and the router refuses
// the other order at start.
constexpr PathFamily kFamilies[] = {
    {"auth", auth::register_auth_routes},
    {"vault", vault::register_vault_routes},
    {"workflows", workflows::register_workflow_routes},
    {"tasks", tasks::register_task_routes},
    {"settings", settings::register_settings_routes},
    {"contacts", contacts::register_contact_routes},
    {"agent", agent::register_agent_routes},
};

constexpr PathFamily kDevFamilies[] = {
    {"dev", dev::register_dev_routes},
    {"agent --dev", agent::register_agent_dev_routes},
    {"workflows --dev", workflows::register_workflow_seed_routes},
    {"tasks --dev", tasks::register_task_seed_routes},
    {"contacts --dev", contacts::register_contact_seed_routes},
};

void register_families(http::Router& router, ServiceContext& context, std::span<const PathFamily> families) {
  for (const PathFamily& family : families) {
    router.begin_family(family.name);
    family.register_routes(router, context);
  }
}

}  // namespace

void register_path_families(http::Router& router, ServiceContext& context) {
  register_families(router, context, kFamilies);
  if (context.dev) register_families(router, context, kDevFamilies);
}

}  // namespace velto::app
