#pragma once
// GET /v1/agent/workflows/pages: the profile's workflows that serve a page (those with `ui`).
// The navigation shows "Pages" once this list has an entry.

#include "http/router.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

void register_page_source_routes(http::Router& router, WorkflowStore& workflows);

}  // namespace velto::workflows
