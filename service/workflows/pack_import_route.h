#pragma once
// POST /v1/agent/workflows/import?timezone=…[&workflow_id=…]: a workflow pack (the zip's bytes,
// workflow_pack.h) becomes a new workflow (201), or replaces the definition of the caller's
// workflow `workflow_id` (200; its runs, activation and setting values still declared are kept).

#include "http/router.h"
#include "workflows/trigger_scheduler.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

inline constexpr std::size_t kMaxPackBytes = 16 * 1024 * 1024;

void register_pack_import_route(http::Router& router, WorkflowStore& workflows, TriggerScheduler& scheduler);

}  // namespace velto::workflows
