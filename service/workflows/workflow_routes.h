#pragma once
// /v1/agent/workflows and /v1/agent/runs: the profile's workflows, one workflow, its runs
// and the runs waiting for a person. Other literal paths under /v1/agent/workflows/ must be
// registered before these, or "/workflows/:id" takes them.

#include "http/router.h"
#include "workflows/run_store.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

void register_workflow_routes(http::Router& router, WorkflowStore& workflows, RunStore& runs);

}  // namespace velto::workflows
