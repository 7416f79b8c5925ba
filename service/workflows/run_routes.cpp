/*
 * Serves one run over HTTP: its detail, head, events and live stream, and the actions a person can
 * take on it. Each handler first gets the run through owned_run; the actions then go to the
 * engine, and the reply shows the run as it stands afterwards. Event pages and the stream use the
 * same numbering, so a client can read pages and then open the stream after the last seq it has.
 * The stream replays stored events first and then passes on new ones through a watcher registered
 * with the engine.
 */
#include "workflows/run_routes.h"

#include <charconv>

#include "http/http_error.h"
#include "http/json_body.h"
#include "workflows/input_error.h"
#include "workflows/owned_records.h"
#include "workflows/step_plan.h"

namespace velto::workflows {

namespace {

constexpr std::int64_t kEventsPerPage = 200;

// `after_seq`: a whole number from 0; absent is 0.
std::int64_t after_seq_of(const http::Request& request) {
  const auto text = request.query_value("after_seq");
  if (!text || text->empty()) return 0;
  std::int64_t value = 0;
  // from_chars accepts no leading space or plus sign, and reports a number too large for 64 bits
  // as an error. It stops without an error at the first character that does not fit, so "12a"
  // gives 12 and is refused only because end is not the end of the text.
  auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size() || value < 0)
    throw http::bad_request("after_seq must be a whole number from 0.");
  return value;
}

nlohmann::json run_detail(WorkflowStore& workflows, RunEngine& engine, const http::Request& request,
                          const WorkflowRun& run) {
  nlohmann::json steps = nlohmann::json::array();
  for (const StepRun& step : engine.steps().list(run.id)) steps.push_back(step_run_json(step));
  // Labels come from the plan stored with the run, not from the workflow's current steps. A step
  // without a label shows its id. plan_from_json checks each step again and throws on one that
  // breaks the plan rules.
  nlohmann::json labels = nlohmann::json::object();
  for (const PlannedStep& step : plan_from_json(run.plan))
    labels[step.id] = step.label.empty() ? step.id : step.label;
  // When the workflow is not found, workflow_name is null and the rest of the run is still shown.
  const auto workflow = workflows.find(*request.access, run.workflow_id);
  return {{"run", run_json(run)},
          {"step_runs", steps},
          {"workflow_name", workflow ? nlohmann::json(workflow->label) : nlohmann::json(nullptr)},
          {"step_labels", labels}};
}

// Copies from run_json so that both replies format a field alike. Each name listed here must be a
// key of run_json, because looking up a missing key in a const JSON object is undefined.
nlohmann::json head_of(const WorkflowRun& run) {
  const nlohmann::json full = run_json(run);
  nlohmann::json head = nlohmann::json::object();
  for (const char* field : {"id", "status", "updated_at", "ended_at", "error", "total_cost_usd", "total_input_tokens",
                            "total_cached_input_tokens", "total_output_tokens"})
    head[field] = full[field];
  return head;
}

// Sends each event as one server-sent event; ends the stream after one that ends the run's
// stream (finished, failed, canceled, suspended).
http::Response stream_reply(RunEngine& engine, const WorkflowRun& run, std::int64_t after_seq) {
  http::Response reply;
  reply.status = 200;
  reply.keepalive_ms = engine.options().stream_keepalive_ms;
  // Judged from the run as it was read for this request. A settled run is replayed and closed
  // without registering a watcher.
  const bool settled = is_terminal_run_status(run.status) || run.status == "suspended";
  // The callback outlives this function, so it holds copies of the run id and the position. The
  // engine is held by reference and must outlive the streams.
  reply.event_stream = [&engine, run_id = run.id, after_seq, settled](std::shared_ptr<http::EventStream> stream) {
    // Returns false when nothing more should be sent, which stops the replay. The first ending
    // event closes the stream even if later ones are stored, as after a suspended run was resumed;
    // a client that asks again with that event's seq goes on from there.
    auto send = [stream](const RunEvent& event) {
      if (!stream->open()) return false;
      stream->send(std::to_string(event.seq), run_event_json(event).dump());
      if (ends_stream(event.kind)) {
        stream->close();
        return false;
      }
      return true;
    };
    // What is stored already, then what happens next: both on the main loop, so no event
    // falls between the two.
    std::int64_t seq = after_seq;
    // Reads page by page until one comes back empty. 450 stored events take pages of 200, 200 and
    // 50, then a fourth, empty read.
    for (std::vector<RunEvent> page; !(page = engine.events().after(run_id, seq, kEventsPerPage)).empty();) {
      for (const RunEvent& event : page)
        if (!send(event)) return;
      seq = page.back().seq;
    }
    if (settled) {
      stream->close();
      return;
    }
    // The watcher's copy of send shares ownership of the stream, so the watcher has to be removed
    // once the stream closes. The removal needs the id that watch returns, hence this order.
    const int id = engine.watch(run_id, [send](const RunEvent& event) { send(event); });
    stream->on_closed([&engine, run_id, id] { engine.unwatch(run_id, id); });
  };
  return reply;
}

// Checks the length only, with the same limit of 64 that step ids have in a plan.
std::string step_param(const http::Request& request) {
  const std::string& step = request.params.at("step");
  if (step.empty() || step.size() > 64) throw http::bad_request("That step id is not valid.");
  return step;
}

}  // namespace

void register_run_routes(http::Router& router, WorkflowStore& workflows, RunStore& runs, RunEngine& engine) {
  router.add("GET", "/v1/agent/runs/:id", [&workflows, &runs, &engine](http::Request& request) {
    return http::Response::envelope(run_detail(workflows, engine, request, owned_run(runs, request)));
  });
  router.add("GET", "/v1/agent/runs/:id/head", [&runs](http::Request& request) {
    return http::Response::envelope(head_of(owned_run(runs, request)));
  });
  router.add("GET", "/v1/agent/runs/:id/events", [&runs, &engine](http::Request& request) {
    const WorkflowRun run = owned_run(runs, request);
    // Asks for one event more than a page holds to learn whether another page follows. With 201
    // events after 0, the reply holds 1 to 200 and next_after_seq 200; the next request gets event
    // 201 and null.
    const std::vector<RunEvent> page = engine.events().after(run.id, after_seq_of(request), kEventsPerPage + 1);
    nlohmann::json events = nlohmann::json::array();
    for (std::size_t i = 0; i < page.size() && i < static_cast<std::size_t>(kEventsPerPage); ++i)
      events.push_back(run_event_json(page[i]));
    // The next page starts after the last event of this one; null when this one is the last.
    const bool more = page.size() > static_cast<std::size_t>(kEventsPerPage);
    return http::Response::envelope(
        {{"events", events},
         {"next_after_seq", more ? nlohmann::json(page[kEventsPerPage - 1].seq) : nlohmann::json(nullptr)}});
  });
  router.add("GET", "/v1/agent/runs/:id/stream", [&runs, &engine](http::Request& request) {
    const WorkflowRun run = owned_run(runs, request);
    return stream_reply(engine, run, after_seq_of(request));
  });
  router.add("POST", "/v1/agent/runs/:id/cancel", [&runs, &engine](http::Request& request) {
    const WorkflowRun run = owned_run(runs, request);
    engine.cancel(run);
    // `run` is a copy read before the cancel, so the run is read again for the reply. Resume and
    // retry do the same.
    return http::Response::envelope(run_json(*runs.find(*request.access, run.id)));
  });
  router.add("POST", "/v1/agent/runs/:id/resume", [&runs, &engine](http::Request& request) {
    const WorkflowRun run = owned_run(runs, request);
    const http::JsonBody body(request);
    const std::string step = body.required_string("step", "step");
    if (!body.has("resume_data")) throw invalid_input("resume_data is required.");
    engine.resume(*request.access, run, step, body.raw("resume_data"));
    return http::Response::envelope(run_json(*runs.find(*request.access, run.id)));
  });
  router.add("POST", "/v1/agent/runs/:id/steps/:step/retry", [&runs, &engine](http::Request& request) {
    const WorkflowRun run = owned_run(runs, request);
    engine.retry_step(*request.access, run, step_param(request));
    return http::Response::envelope(run_json(*runs.find(*request.access, run.id)));
  });
  router.add("POST", "/v1/agent/runs/:id/steps/:step/run-from", [&runs, &engine](http::Request& request) {
    const WorkflowRun run = owned_run(runs, request);
    // The reply describes the run that run_from returns, not the one in the path, so the client
    // has to follow the new run_id.
    const WorkflowRun fresh = engine.run_from(*request.access, run, step_param(request));
    return http::Response::envelope({{"run_id", fresh.id}, {"run", run_json(fresh)}}, 202);
  });
}

}  // namespace velto::workflows
