/*
 * Turns the id in a request's parameters into a stored record in two steps: the ULID check answers
 * 400 before the store is queried, then a lookup scoped by the request's access answers 404 when
 * it finds nothing. Callers get a copy, so changing it alters nothing stored until it goes back
 * through the store.
 */
#include "workflows/owned_records.h"

#include "crypto/ulid.h"
#include "http/http_error.h"

namespace velto::workflows {

Workflow owned_workflow(WorkflowStore& workflows, const http::Request& request) {
  const std::string& id = request.params.at("id");
  if (!crypto::is_ulid(id)) throw http::bad_request("That workflow id is not valid.", "INVALID_ID");
  auto workflow = workflows.find(*request.access, id);
  if (!workflow) throw http::HttpError(404, "WORKFLOW_NOT_FOUND", "That workflow is not available.");
  return *workflow;
}

WorkflowRun owned_run(RunStore& runs, const http::Request& request) {
  const std::string& id = request.params.at("id");
  if (!crypto::is_ulid(id)) throw http::bad_request("That run id is not valid.", "INVALID_ID");
  auto run = runs.find(*request.access, id);
  if (!run) throw http::HttpError(404, "RUN_NOT_FOUND", "That run is not available.");
  return *run;
}

// Either flag is enough to refuse: a system workflow stays locked even when editable is true.
void refuse_if_read_only(const Workflow& workflow) {
  if (workflow.is_system || !workflow.editable)
    throw http::HttpError(403, "READ_ONLY_WORKFLOW",
                          "Velto provides this workflow, so it can't be changed or removed. Contact support to change it.");
}

}  // namespace velto::workflows
