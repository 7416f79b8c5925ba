#pragma once
// The workflows family: /v1/agent/workflows and /v1/agent/runs (the profile's workflows, one
// workflow, its runs and the runs waiting for a person) and the workflows that serve a page.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::workflows {

void register_workflow_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::workflows
