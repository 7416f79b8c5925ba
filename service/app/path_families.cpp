#include "app/path_families.h"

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

// Families never share a path, so their order here does not matter. Within a family a literal
// path beside a parameter ("/workflows/pages" beside "/workflows/:id") is registered first,
// and the router refuses the other order at start.
constexpr RegisterRoutes kFamilies[] = {
    auth::register_auth_routes,         vault::register_vault_routes,       workflows::register_workflow_routes,
    tasks::register_task_routes,        settings::register_settings_routes, contacts::register_contact_routes,
    agent::register_agent_routes,
};

constexpr RegisterRoutes kDevFamilies[] = {
    dev::register_dev_routes,
    agent::register_agent_dev_routes,
    workflows::register_workflow_seed_routes,
    tasks::register_task_seed_routes,
    contacts::register_contact_seed_routes,
};

}  // namespace

void register_path_families(http::Router& router, ServiceContext& context) {
  for (RegisterRoutes register_routes : kFamilies) register_routes(router, context);
  if (context.dev)
    for (RegisterRoutes register_routes : kDevFamilies) register_routes(router, context);
}

}  // namespace velto::app
