#pragma once
// POST /v1/agent/tasks: a new task (with its steps) for the caller's profile, as the tasks
// board and the composer's "/task" make one; or, with `parent`, a new step inside a job the
// caller may change the steps of.

#include "http/router.h"
#include "tasks/task_people.h"
#include "tasks/task_store.h"

namespace velto::tasks {

void register_task_create_route(http::Router& router, TaskStore& tasks, TaskPeople people);

}  // namespace velto::tasks
