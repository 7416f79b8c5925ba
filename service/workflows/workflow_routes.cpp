/*
 * Answers the reading routes for workflows and their runs, and puts the whole set of workflow
 * routes on the router in a working order. A listing goes from the request's paging to a store
 * query for the caller, then to JSON. The other groups of routes are registered by their own
 * functions, which share the stores, scheduler and run engine held by the service context.
 */
#include "workflows/workflow_routes.h"

#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/paging.h"
#include "http/search_query.h"
#include "workflows/owned_records.h"
#include "workflows/pack_import_route.h"
#include "workflows/page_source_routes.h"
#include "workflows/run_routes.h"
#include "workflows/webhook_routes.h"
#include "workflows/workflow_edit_routes.h"
#include "workflows/run_store.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

namespace {

// Shared by the listings here, so a page number means the same offset in each unless the request
// sets its own size.
constexpr std::int64_t kDefaultPageSize = 20;

// Page 2 with more to come gives "3" as the cursor; the last page gives null.
nlohmann::json runs_reply(const RunPage& page, const http::PageRequest& paging) {
  nlohmann::json runs = nlohmann::json::array();
  for (const WorkflowRun& run : page.runs) runs.push_back(run_json(run));
  // The cursor is the next page's number; clients only test whether it is set.
  return {{"runs", runs},
          {"next_cursor", page.has_more ? nlohmann::json(std::to_string(paging.page + 1)) : nlohmann::json(nullptr)}};
}

// The reply is a bare list with no cursor, unlike the run listings.
http::Response list_workflows(WorkflowStore& workflows, const http::Request& request) {
  const http::PageRequest paging = http::page_request(request, kDefaultPageSize);
  WorkflowQuery query;
  query.offset = paging.offset();
  query.limit = paging.per_page;
  query.search = http::search_text(request);
  // Without a scope the query keeps its default; another value than "own" is refused rather than
  // ignored, so a mistyped scope cannot pass for an unfiltered list.
  if (auto scope = request.query_value("scope")) {
    if (*scope != "own") throw http::bad_request("Scope can only be own.");
    query.own_only = true;
  }
  nlohmann::json out = nlohmann::json::array();
  for (const Workflow& workflow : workflows.list(*request.access, query)) out.push_back(workflow_json(workflow));
  return http::Response::envelope(out);
}

}  // namespace

void register_workflow_routes(http::Router& router, app::ServiceContext& context) {
  // The handlers refer to the context's own stores, not to copies, so the context must outlive the
  // router.
  WorkflowStore& workflows = context.workflows;
  RunStore& runs = context.runs;
  // Literal paths under /v1/agent/workflows/ come before "/workflows/:id", which would
  // otherwise take them (the router refuses the other order).
  register_page_source_routes(router, workflows);
  register_trigger_event_route(router);
  register_pack_import_route(router, workflows, context.triggers);
  router.add("GET", "/v1/agent/workflows",
             [&workflows](http::Request& request) { return list_workflows(workflows, request); });
  router.add("GET", "/v1/agent/workflows/:id", [&workflows](http::Request& request) {
    return http::Response::envelope(workflow_json(owned_workflow(workflows, request)));
  });
  router.add("GET", "/v1/agent/workflows/:id/runs", [&workflows, &runs](http::Request& request) {
    // The workflow is looked up for the caller before its runs are listed, and the id from that
    // lookup, not the raw path text, goes into the query.
    const Workflow workflow = owned_workflow(workflows, request);
    const http::PageRequest paging = http::page_request(request, kDefaultPageSize);
    return http::Response::envelope(
        runs_reply(runs.list_for_workflow(*request.access, workflow.id, paging.offset(), paging.per_page), paging));
  });
  // These come after the literal paths because they too register patterns with :id in them.
  register_workflow_edit_routes(router, workflows, context.run_engine, context.triggers);
  register_webhook_routes(router, workflows, context.run_engine);
  register_run_routes(router, workflows, runs, context.run_engine);
  // Takes no workflow id: it lists the caller's runs that wait for a person, in the same shape and
  // paging as one workflow's runs.
  router.add("GET", "/v1/agent/runs", [&runs](http::Request& request) {
    const http::PageRequest paging = http::page_request(request, kDefaultPageSize);
    return http::Response::envelope(
        runs_reply(runs.list_waiting_for_person(*request.access, paging.offset(), paging.per_page), paging));
  });
}

}  // namespace velto::workflows
