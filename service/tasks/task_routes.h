#pragma once
// GET /v1/agent/tasks: the Tasks board's list for the calling profile — one page of tasks
// for a tab and filters, the tab counts and the per-category counts.

#include "http/router.h"
#include "tasks/task_store.h"

namespace velto::tasks {

void register_task_routes(http::Router& router, TaskStore& tasks);

}  // namespace velto::tasks
