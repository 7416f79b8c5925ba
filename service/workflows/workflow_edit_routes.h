#pragma once
// Making and changing workflows: create, change, remove, activate, their settings, the
// events they can start on, and "Run now".

#include "http/router.h"
#include "workflows/run_engine.h"
#include "workflows/trigger_scheduler.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

// GET /v1/agent/workflows/trigger-events, a literal beside "/workflows/:id": registered before it.
void register_trigger_event_route(http::Router& router);
void register_workflow_edit_routes(http::Router& router, WorkflowStore& workflows, RunEngine& engine,
                                   TriggerScheduler& scheduler);

}  // namespace velto::workflows
