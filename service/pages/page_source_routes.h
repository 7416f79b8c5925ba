#pragma once
// GET /v1/agent/workflows/pages: the profile's workflows that serve a page (those with `ui`).
// The navigation shows "Pages" once this list has an entry. Registered before the workflow
// routes, whose "/workflows/:id" would otherwise take the path.

#include "http/router.h"
#include "workflows/workflow_store.h"

namespace velto::pages {

void register_page_source_routes(http::Router& router, workflows::WorkflowStore& workflows);

}  // namespace velto::pages
