#pragma once
// POST /v1/agent/tasks/:id/act: every change to a task is one named action, allowed only
// when the task's `may` list grants it to the caller. Refusals change nothing: a 400 for a
// malformed action, 403 for one the caller may not do, 404 for a task they cannot see.

#include "http/router.h"
#include "tasks/task_acts.h"

namespace velto::tasks {

void register_task_act_route(http::Router& router, TaskActs acts);

}  // namespace velto::tasks
