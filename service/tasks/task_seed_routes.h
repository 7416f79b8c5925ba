#pragma once
// --dev only: POST /dev/seed/tasks puts tasks (with nested steps and what they wait on) into
// the calling account's active profile.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::tasks {

void register_task_seed_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::tasks
