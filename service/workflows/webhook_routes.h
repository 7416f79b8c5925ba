#pragma once
// POST /hooks/:workflow_id/:path: another system starting a workflow through its webhook
// trigger. There is no sign-in: the call carries the workflow's secret (header
// X-Velto-Webhook-Secret, or `secret` in the query), of which only a digest is kept. A wrong
// or missing secret, an unknown workflow or path, or a paused workflow starts nothing.
//
// The secret is made when a workflow first gets a webhook trigger and shown once, in that
// reply (`webhook_secret`); POST /v1/agent/workflows/:id/webhook-secret makes a new one.

#include <nlohmann/json.hpp>

#include "http/router.h"
#include "workflows/run_engine.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

bool has_webhook_trigger(const Workflow& workflow);
// A fresh secret for the workflow (its digest stored); the secret itself, to show once.
std::string new_webhook_secret(WorkflowStore& workflows, const Owner& owner, const Workflow& workflow);

void register_webhook_routes(http::Router& router, WorkflowStore& workflows, RunEngine& engine);

}  // namespace velto::workflows
