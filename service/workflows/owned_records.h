#pragma once
// The workflow or run a route's ":id" names, found for the caller's profile only. Ids are
// ULIDs (anything else is a 400 before any query); another profile's record answers 404 like
// an unknown one.

#include "http/request.h"
#include "workflows/run_store.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

Workflow owned_workflow(WorkflowStore& workflows, const http::Request& request);
WorkflowRun owned_run(RunStore& runs, const http::Request& request);

// A service-provided workflow, or one marked not editable, is never the user's to change.
void refuse_if_read_only(const Workflow& workflow);

}  // namespace velto::workflows
