/*
 * Registers three POST routes that fill the caller's profile with workflows and runs and move the
 * scheduler's clock ahead. The seeding routes work in two passes: the helpers above them turn
 * records into drafts and refuse bad fields, then the stores save the drafts and the reply is
 * built from what was stored. Each handler identifies the caller before it reads the body. The
 * handlers keep references into the context, so the context must outlive the router.
 */
#include "workflows/workflow_seed_routes.h"

#include <cmath>

#include "crypto/ulid.h"
#include "dev/seed_caller.h"
#include "dev/seed_record.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "storage/timestamps.h"
#include "workflows/run_store.h"
#include "workflows/trigger_scheduler.h"
#include "workflows/workflow_input.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

namespace {

// Turns dollars into whole millionths: 0.0123 becomes 12300, and a missing cost counts as 0. NaN
// passes both range comparisons, so the finite check is needed as well. The upper limit keeps the
// product at 1e12 or less, well inside 64 bits, and rounding keeps a product that lands just under
// a whole number from losing a millionth.
std::int64_t micro_usd(const dev::SeedRecord& record) {
  const double dollars = record.optional_number("total_cost_usd").value_or(0.0);
  if (!std::isfinite(dollars) || dollars < 0 || dollars > 1e6) record.refuse("total_cost_usd", "must be from 0.");
  return std::llround(dollars * 1e6);
}

std::int64_t token_count(const dev::SeedRecord& record, const char* field) {
  const std::int64_t count = record.integer_or(field, 0);
  if (count < 0) record.refuse(field, "must be from 0.");
  return count;
}

// Builds a draft with no workflow_id; the handlers fill that in before the run is stored. A record
// without a status becomes a successful run, unlike the struct's own default of pending.
WorkflowRun run_from(const dev::SeedRecord& record) {
  WorkflowRun run;
  run.status = record.text_or("status", "success");
  if (!is_run_status(run.status))
    record.refuse("status", "must be pending, running, waiting, suspended, success, failed or canceled.");
  run.trigger = record.text_or("trigger", "manual");
  run.error = record.optional_text("error");
  if (record.has("output")) run.output = record.object_or_null("output");
  run.run_summary = record.list_or_empty("run_summary");
  // Only the key of an entry is checked; its label and value go through as given.
  for (const auto& entry : run.run_summary)
    if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string())
      record.refuse("run_summary", "must list objects with a key.");
  run.total_cost_micro_usd = micro_usd(record);
  run.total_input_tokens = token_count(record, "total_input_tokens");
  run.total_cached_input_tokens = token_count(record, "total_cached_input_tokens");
  run.total_output_tokens = token_count(record, "total_output_tokens");
  // A missing created_at or updated_at reaches the run store as 0, while missing start and end
  // times stay empty.
  run.created_at = record.optional_time_ms("created_at").value_or(0);
  run.started_at = record.optional_time_ms("started_at");
  run.ended_at = record.optional_time_ms("ended_at");
  run.updated_at = record.optional_time_ms("updated_at").value_or(0);
  return run;
}

std::vector<WorkflowRun> runs_from(const dev::SeedRecord& record) {
  std::vector<WorkflowRun> out;
  for (const dev::SeedRecord& run : record.records("runs")) out.push_back(run_from(run));
  return out;
}

Workflow workflow_from(const dev::SeedRecord& record) {
  Workflow w;
  w.label = record.text("label");
  // The label has to be read first, since the slug is derived from it when the record gives none.
  w.slug = record.text_or("slug", slug_from_label(w.label));
  w.description = record.optional_text("description");
  w.instructions = record.text_or("instructions", "");
  w.category = record.text_or("category", "general");
  w.skills = record.list_or_empty("skills");
  w.sops = record.list_or_empty("sops");
  w.tools = record.list_or_empty("tools");
  w.triggers = record.list_or_empty("triggers");
  w.is_active = record.boolean_or("is_active", true);
  w.is_system = record.boolean_or("is_system", false);
  // Depends on is_system being read already: a system workflow is not editable unless the record
  // says so.
  w.editable = record.boolean_or("editable", !w.is_system);
  w.tags = record.list_or_empty("tags");
  for (const auto& tag : w.tags)
    if (!tag.is_string()) record.refuse("tags", "must be a list of text.");
  if (record.has("next_run")) {
    // The nested object becomes a record with its own longer path, so a refusal can name the place
    // in the body. The time may be left out but the label may not: the store recognises a next run
    // by its label when it reads the row back.
    const dev::SeedRecord next(record.object_or_null("next_run"), record.where() + ".next_run");
    w.next_run = NextRun{next.optional_time_ms("at"), next.text("label")};
  }
  w.needs_connections = record.list_or_empty("needs_connections");
  w.credentials = record.list_or_empty("credentials");
  w.ui = record.object_or_null("ui");
  return w;
}

nlohmann::json seeded_reply(const Workflow& workflow, const std::vector<WorkflowRun>& runs) {
  nlohmann::json out = workflow_json(workflow);
  out["runs"] = nlohmann::json::array();
  for (const WorkflowRun& run : runs) out["runs"].push_back(run_json(run));
  return out;
}

}  // namespace

void register_workflow_seed_routes(http::Router& router, app::ServiceContext& context) {
  const auth::AccessTokens& tokens = context.access_tokens;
  WorkflowStore& workflows = context.workflows;
  RunStore& runs = context.runs;
  router.add("POST", "/dev/seed/workflows", [&tokens, &workflows, &runs](http::Request& request) {
    const Owner owner = dev::seeding_caller(request, tokens);
    const nlohmann::json body = dev::seed_body(request);
    // Everything is read before anything is stored: a bad record leaves no half-seeded list.
    std::vector<std::pair<Workflow, std::vector<WorkflowRun>>> parsed;
    for (const dev::SeedRecord& record : dev::seed_records(body, "workflows"))
      parsed.emplace_back(workflow_from(record), runs_from(record));
    nlohmann::json out = nlohmann::json::array();
    for (auto& [draft, drafts] : parsed) {
      // The workflow goes in first because its runs need the id that add makes. The draft is moved
      // from here and must not be read afterwards.
      const Workflow stored = workflows.add(owner, std::move(draft));
      std::vector<WorkflowRun> stored_runs;
      for (WorkflowRun& run : drafts) {
        run.workflow_id = stored.id;
        stored_runs.push_back(runs.add(owner, std::move(run)));
      }
      // Read back through find, which marks each setup slot ready or missing; the copy returned by
      // add has no such marks.
      out.push_back(seeded_reply(*workflows.find(owner, stored.id), stored_runs));
    }
    return http::Response::envelope(out, 201);
  });
  // The scheduler's clock, moved ahead so a schedule fires without waiting for it.
  TriggerScheduler& triggers = context.triggers;
  router.add("POST", "/dev/workflows/clock", [&tokens, &triggers](http::Request& request) {
    dev::seeding_caller(request, tokens);
    const http::JsonBody body(request);
    const long long ms = body.optional_integer("advance_ms", "advance_ms").value_or(0);
    // The limit is 34,560,000,000 ms, too large for 32 bits, so the LL on the first factor makes
    // the whole product 64-bit.
    if (ms < 0 || ms > 400LL * 24 * 3600 * 1000) throw http::bad_request("advance_ms must be from 0 to 400 days.");
    nlohmann::json data = nlohmann::json::object();
    // The clock is moved before it is read, so the reply shows the time after the move.
    data["started"] = triggers.advance(ms);
    data["now"] = storage::iso8601(triggers.now_ms());
    return http::Response::envelope(data);
  });
  router.add("POST", "/dev/seed/workflows/:id/runs", [&tokens, &workflows, &runs](http::Request& request) {
    const Owner owner = dev::seeding_caller(request, tokens);
    const std::string& id = request.params.at("id");
    // A malformed id and a workflow of another owner get the same 404, so the reply does not
    // reveal that the id exists elsewhere.
    if (!crypto::is_ulid(id) || !workflows.find(owner, id))
      throw http::HttpError(404, "WORKFLOW_NOT_FOUND", "That workflow is not available.");
    const nlohmann::json body = dev::seed_body(request);
    std::vector<WorkflowRun> drafts;
    for (const dev::SeedRecord& record : dev::seed_records(body, "runs")) drafts.push_back(run_from(record));
    nlohmann::json out = nlohmann::json::array();
    for (WorkflowRun& run : drafts) {
      run.workflow_id = id;
      out.push_back(run_json(runs.add(owner, std::move(run))));
    }
    return http::Response::envelope(out, 201);
  });
}

}  // namespace velto::workflows
