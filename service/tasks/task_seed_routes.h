#pragma once
// --dev only: POST /dev/seed/tasks puts tasks (with nested steps and what they wait on) into
// the calling account's active profile.

#include "auth/access_tokens.h"
#include "http/router.h"
#include "tasks/task_store.h"

namespace velto::tasks {

void register_task_seed_routes(http::Router& router, const auth::AccessTokens& tokens, TaskStore& tasks);

}  // namespace velto::tasks
