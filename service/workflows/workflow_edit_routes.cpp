/*
 * Takes each request from the caller's stored workflow, through the checks, to the store and back
 * to a reply. Input is read and checked before the store is touched, so a refused request changes
 * nothing. Creating, changing and activating end in one shared step that reschedules the workflow,
 * reads it again and, when needed, makes its webhook secret. Changing settings stores the workflow
 * and answers with the settings alone, and a manual run is handed to the run engine.
 */
#include "workflows/workflow_edit_routes.h"

#include "http/http_error.h"
#include "http/json_body.h"
#include "workflows/input_error.h"
#include "workflows/owned_records.h"
#include "workflows/trigger_input.h"
#include "workflows/webhook_routes.h"
#include "workflows/workflow_input.h"
#include "workflows/workflow_settings.h"

namespace velto::workflows {

namespace {

// Declarations and chosen values go out together, so a form can be drawn and filled from one
// reply.
nlohmann::json settings_reply(const Workflow& w) { return {{"settings", w.settings}, {"values", w.setting_values}}; }

// A slot that says nothing counts as required and missing, so {"key": "mail"} alone holds a run
// back, while "required": false or "status": "ready" lets it pass. With no slots there is nothing
// to set up.
bool needs_setup(const Workflow& w) {
  for (const auto& slot : w.credentials)
    if (slot.value("required", true) == true && slot.value("status", "missing") != "ready") return true;
  return false;
}

// The stored workflow as the reply shows it, with its webhook secret when one was just made
// (the only time it is shown).
nlohmann::json saved_reply(WorkflowStore& workflows, TriggerScheduler& scheduler, const Owner& owner,
                           const std::string& id) {
  // The id must be one this owner has stored: the lookup is dereferenced directly, so call this
  // only after a successful add, update or activation.
  Workflow workflow = *workflows.find(owner, id);
  scheduler.reschedule(owner, workflow);
  // Read a second time so that the reply shows the workflow as it stands after rescheduling, not
  // the copy taken before it.
  nlohmann::json out = workflow_json(*workflows.find(owner, id));
  std::string digest;
  workflows.find_for_webhook(id, digest);
  // An empty digest means no secret has been made yet. When one exists it is left alone, so saving
  // a workflow again does not cut off the systems that already use its secret.
  if (has_webhook_trigger(workflow) && digest.empty()) out["webhook_secret"] = new_webhook_secret(workflows, owner, workflow);
  return out;
}

}  // namespace

void register_trigger_event_route(http::Router& router) {
  router.add("GET", "/v1/agent/workflows/trigger-events", [](http::Request&) {
    nlohmann::json data = nlohmann::json::object();  // one pair in braces would read as a list
    data["events"] = trigger_events_json();
    return http::Response::envelope(data);
  });
}

// The handlers keep references to the store, engine and scheduler, so these must outlive the
// router.
void register_workflow_edit_routes(http::Router& router, WorkflowStore& workflows, RunEngine& engine,
                                   TriggerScheduler& scheduler) {
  router.add("POST", "/v1/agent/workflows", [&workflows, &scheduler](http::Request& request) {
    const http::JsonBody body(request);
    // The body is turned into a full workflow before add is called; an exception there leaves the
    // store untouched.
    const Workflow stored = workflows.add(*request.access, workflow_from_body(body.object()));
    return http::Response::envelope(saved_reply(workflows, scheduler, *request.access, stored.id), 201);
  });
  router.add("PATCH", "/v1/agent/workflows/:id", [&workflows, &scheduler](http::Request& request) {
    Workflow workflow = owned_workflow(workflows, request);
    // Comes before the body is read, so a read-only workflow is refused whatever the changes are.
    refuse_if_read_only(workflow);
    const http::JsonBody body(request);
    apply_changes(workflow, body.object());
    workflows.update(*request.access, workflow);
    return http::Response::envelope(saved_reply(workflows, scheduler, *request.access, workflow.id));
  });
  router.add("DELETE", "/v1/agent/workflows/:id", [&workflows](http::Request& request) {
    const Workflow workflow = owned_workflow(workflows, request);
    refuse_if_read_only(workflow);
    workflows.remove(*request.access, workflow.id);
    return http::Response::no_content();
  });
  router.add("POST", "/v1/agent/workflows/:id/activate", [&workflows, &scheduler](http::Request& request) {
    const Workflow workflow = owned_workflow(workflows, request);
    // Checked before the store is written, so a repeated activation gets a 409 and does not
    // reschedule.
    if (workflow.is_active) throw http::HttpError(409, "ALREADY_ACTIVE", "This workflow is already active.");
    workflows.set_active(*request.access, workflow.id, true);
    return http::Response::envelope(saved_reply(workflows, scheduler, *request.access, workflow.id));
  });
  router.add("GET", "/v1/agent/workflows/:id/settings", [&workflows](http::Request& request) {
    return http::Response::envelope(settings_reply(owned_workflow(workflows, request)));
  });
  router.add("PUT", "/v1/agent/workflows/:id/settings", [&workflows](http::Request& request) {
    Workflow workflow = owned_workflow(workflows, request);
    const http::JsonBody body(request);
    if (!body.has("values")) throw invalid_input("values must be an object of setting keys and values.");
    // Works from the declarations, the values held now and the values sent; the result replaces
    // the whole stored object.
    workflow.setting_values = changed_setting_values(workflow.settings, workflow.setting_values, body.raw("values"));
    workflows.update(*request.access, workflow);
    return http::Response::envelope(settings_reply(workflow));
  });
  router.add("POST", "/v1/agent/workflows/:id/run", [&workflows, &engine](http::Request& request) {
    const Workflow workflow = owned_workflow(workflows, request);
    const http::JsonBody body(request);
    // Input may be left out, and the run then gets an empty object. A list or a number is refused
    // below, before the setup check, so bad input is reported first.
    const nlohmann::json input = body.has("input") ? body.raw("input") : nlohmann::json::object();
    if (!input.is_object()) throw invalid_input("input must be an object.");
    if (needs_setup(workflow)) throw http::HttpError(409, "NEEDS_SETUP", "Finish setup to run this workflow.");
    // This route does not look at is_active, so a paused workflow can still be tried by hand.
    const WorkflowRun run = engine.start(*request.access, workflow, "manual", input);
    http::Response reply = http::Response::envelope({{"run_id", run.id}, {"run", run_json(run)}}, 202);
    return reply;
  });
}

}  // namespace velto::workflows
