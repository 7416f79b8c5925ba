#pragma once
// --dev only: POST /dev/seed/workflows and POST /dev/seed/workflows/:id/runs put workflows
// and runs into the calling account's active profile, so tests can fill the lists before
// the interface can create them.

#include "auth/access_tokens.h"
#include "http/router.h"
#include "workflows/run_store.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

void register_workflow_seed_routes(http::Router& router, const auth::AccessTokens& tokens, WorkflowStore& workflows,
                                   RunStore& runs);

}  // namespace velto::workflows
