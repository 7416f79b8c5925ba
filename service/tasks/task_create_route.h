#pragma once
// POST /v1/agent/tasks: a new task (with its steps) for the caller's profile, as the tasks
// board and the composer's "/task" make one.

#include "auth/user_store.h"
#include "http/router.h"
#include "tasks/task_store.h"

namespace velto::tasks {

void register_task_create_route(http::Router& router, TaskStore& tasks, auth::UserStore& users);

}  // namespace velto::tasks
