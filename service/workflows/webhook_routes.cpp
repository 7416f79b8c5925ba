/*
 * Lets outside callers start a workflow by posting to its hook address, and lets its owner make a
 * new secret for that. Only the secret's digest is handed to the store, so a call is checked by
 * digesting what the caller sent and comparing the two. The hook goes through its checks in a
 * fixed order, from address to secret to paused state, before the engine starts a run. The
 * handlers keep references to the store and engine, which must outlive the router.
 */
#include "workflows/webhook_routes.h"

#include "crypto/random_token.h"
#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/json_text.h"
#include "workflows/owned_records.h"
#include "workflows/trigger_input.h"

namespace velto::workflows {

namespace {

// Used for a malformed id, an unknown workflow and a path without an enabled trigger alike, so the
// caller cannot tell these apart.
http::HttpError nobody_listens() { return http::HttpError(404, "NOT_FOUND", "No workflow listens at this address."); }

bool listens_at(const Workflow& workflow, const std::string& path) {
  for (const auto& trigger : workflow.triggers)
    if (trigger.value("trigger_type", "") == "webhook" && trigger.value("enabled", true) == true &&
        trigger.value("config", nlohmann::json::object()).value("path", "") == path)
      return true;
  return false;
}

// What the caller sent, as the run's input: JSON when it is JSON, else the text.
nlohmann::json body_of(const http::Request& request) {
  if (request.body.empty()) return nullptr;
  nlohmann::json parsed = http::parse_json_text(request.body);
  return parsed.is_discarded() ? nlohmann::json(request.body) : parsed;
}

}  // namespace

// Disabled triggers count here, unlike in listens_at, so a secret can be made before the webhook
// is switched on.
bool has_webhook_trigger(const Workflow& workflow) {
  for (const auto& trigger : workflow.triggers)
    if (trigger.value("trigger_type", "") == "webhook") return true;
  return false;
}

// The returned text is the caller's one chance to pass the secret on, since it cannot be read back
// from the digest.
std::string new_webhook_secret(WorkflowStore& workflows, const Owner& owner, const Workflow& workflow) {
  const std::string secret = crypto::random_token();
  workflows.set_webhook_secret_digest(owner, workflow.id, crypto::token_digest(secret));
  return secret;
}

void register_webhook_routes(http::Router& router, WorkflowStore& workflows, RunEngine& engine) {
  router.add("POST", "/hooks/:id/:path", [&workflows, &engine](http::Request& request) {
    const std::string& id = request.params.at("id");
    const std::string& path = request.params.at("path");
    if (!is_webhook_path(path))
      throw http::bad_request("Webhook path may only use letters, numbers, hyphens, and underscores.");
    if (!crypto::is_ulid(id)) throw nobody_listens();
    std::string digest;
    auto found = workflows.find_for_webhook(id, digest);
    if (!found || !listens_at(found->second, path)) throw nobody_listens();
    // The query value is used only when the header is absent.
    const std::string secret = request.header("x-velto-webhook-secret").value_or(request.query_value("secret").value_or(""));
    // The empty digest test refuses calls to a workflow that has no secret yet.
    if (secret.empty() || digest.empty() || crypto::token_digest(secret) != digest)
      throw http::HttpError(401, "WRONG_SECRET", "This webhook's secret is missing or wrong, so nothing was started.");
    const auto& [owner, workflow] = *found;
    // Coming after the secret check, this tells only callers with the right secret that the
    // workflow is paused; others get the 401 either way.
    if (!workflow.is_active) throw http::HttpError(409, "PAUSED", "This workflow is paused, so its webhook starts nothing.");
    const WorkflowRun run = engine.start(owner, workflow, "webhook", {{"webhook", path}, {"body", body_of(request)}});
    return http::Response::envelope({{"run_id", run.id}, {"run", run_json(run)}}, 202);
  });
  router.add("POST", "/v1/agent/workflows/:id/webhook-secret", [&workflows](http::Request& request) {
    const Workflow workflow = owned_workflow(workflows, request);
    // Both refusals come before the new secret is made, so a refused request leaves the stored
    // digest as it was.
    refuse_if_read_only(workflow);
    if (!has_webhook_trigger(workflow)) throw http::HttpError(409, "NO_WEBHOOK", "This workflow has no webhook trigger.");
    nlohmann::json data = nlohmann::json::object();
    data["webhook_secret"] = new_webhook_secret(workflows, *request.access, workflow);
    return http::Response::envelope(data);
  });
}

}  // namespace velto::workflows
