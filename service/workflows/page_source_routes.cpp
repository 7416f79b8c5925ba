/*
 * Answers with a JSON array of the profile's page-serving workflows; starting from an explicit
 * array makes an empty list come out as [] rather than null.
 */
#include "workflows/page_source_routes.h"

namespace velto::workflows {

void register_page_source_routes(http::Router& router, WorkflowStore& workflows) {
  router.add("GET", "/v1/agent/workflows/pages", [&workflows](http::Request& request) {
    nlohmann::json out = nlohmann::json::array();
    for (const Workflow& workflow : workflows.list_serving_pages(*request.access))
      out.push_back(workflow_json(workflow));
    return http::Response::envelope(out);
  });
}

}  // namespace velto::workflows
