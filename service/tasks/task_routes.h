#pragma once
// GET /v1/agent/tasks: the Tasks board's list for the calling profile — one page of tasks
// for a tab and filters, the tab counts and the per-category counts.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::tasks {

void register_task_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::tasks
