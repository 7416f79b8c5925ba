#pragma once
// --dev only: POST /dev/seed/workflows and POST /dev/seed/workflows/:id/runs put workflows
// and runs into the calling account's active profile, so tests can fill the lists before
// the interface can create them.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::workflows {

void register_workflow_seed_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::workflows
