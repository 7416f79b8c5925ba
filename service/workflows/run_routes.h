#pragma once
// One run: its detail, head and events, its stream of server-sent events, and what a person
// can do to it (cancel, answer a waiting step, retry a failed step, run again from a step).

#include "http/router.h"
#include "workflows/run_engine.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

void register_run_routes(http::Router& router, WorkflowStore& workflows, RunStore& runs, RunEngine& engine);

}  // namespace velto::workflows
