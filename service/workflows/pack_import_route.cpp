/*
 * Registers one POST handler that both creates and replaces workflows from an uploaded pack. It
 * checks the zone, parses the body, then either stores the result as new or, given workflow_id,
 * moves the old identity onto it, updates the store and reschedules. Answers are built from a
 * fresh read of the store.
 */
#include "workflows/pack_import_route.h"

#include "crypto/ulid.h"
#include "http/http_error.h"
#include "workflows/cron_schedule.h"
#include "workflows/input_error.h"
#include "workflows/owned_records.h"
#include "workflows/workflow_pack.h"

namespace velto::workflows {

void register_pack_import_route(http::Router& router, WorkflowStore& workflows, TriggerScheduler& scheduler) {
  router.add(
      "POST", "/v1/agent/workflows/import",
      [&workflows, &scheduler](http::Request& request) {
        const std::string zone = request.query_value("timezone").value_or("UTC");
        // The expression is a fixed, well-formed one, so a fault here can only concern the zone.
        if (auto fault = cron_fault("0 0 * * *", zone.empty() ? "UTC" : zone)) throw invalid_input(*fault);
        Workflow imported = workflow_from_pack(request.body, zone);
        const Owner& owner = *request.access;
        if (auto target = request.query_value("workflow_id")) {
          // owned_workflow reads its id from the parameters, so the query value goes there to get
          // the same checks.
          request.params["id"] = *target;
          Workflow existing = owned_workflow(workflows, request);
          refuse_if_read_only(existing);
          imported.id = existing.id;
          imported.slug = existing.slug;
          imported.is_active = existing.is_active;
          // With old values for a and b and a pack declaring b and c, only b carries over.
          for (const auto& setting : imported.settings) {
            const std::string key = setting["key"];
            if (existing.setting_values.contains(key)) imported.setting_values[key] = existing.setting_values[key];
          }
          workflows.update(owner, imported);
          scheduler.reschedule(owner, *workflows.find(owner, existing.id));
          return http::Response::envelope(workflow_json(*workflows.find(owner, existing.id)));
        }
        const Workflow stored = workflows.add(owner, std::move(imported));
        return http::Response::envelope(workflow_json(*workflows.find(owner, stored.id)), 201);
      },
      kMaxPackBytes);
}

}  // namespace velto::workflows
