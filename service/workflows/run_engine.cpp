/*
 * Plays stored workflow runs as a chain of one-shot GLib timers. A new run stores its plan and
 * sets a timer for advance, which starts the first group of steps not yet done; play then emits a
 * step's outputs one per tick and ends in finish_step or fail_step, and the last step of a group
 * calls advance again. Progress lives in the stores and active_ holds only what is playing now, so
 * erasing a run's entry halts it, and a resumed or retried run rebuilds its entry from the stored
 * plan. emit saves the run before it stores each event.
 */
#include "workflows/run_engine.h"

#include <cstdio>

#include "http/http_error.h"
#include "storage/timestamps.h"
#include "workflows/suspend_form.h"

namespace velto::workflows {

namespace {

constexpr const char* kInterrupted =
    "The service stopped while this run was in progress. Run it again, or retry the step.";

http::HttpError conflict(const std::string& message) { return http::HttpError(409, "RUN_STATE", message); }

vault::Owner vault_owner(const Owner& owner) { return vault::Owner{owner.user_id, owner.profile_id}; }

// Carries ids instead of pointers to the run or task, so each callback looks them up again when it
// fires. The raw engine pointer holds because ~RunEngine removes the pending timers first.
struct TimerData {
  RunEngine* engine;
  std::string run_id;
  std::string step_id;  // empty: the run's next group
  std::function<void(RunEngine&, const std::string&, const std::string&)> fire;
};

// Takes ownership of data: GLib calls the delete function when the source goes away, whether it
// fired or was removed early. delay_ms must not be negative, since the cast would turn -1 into a
// wait of about 49 days.
guint after(int delay_ms, TimerData* data) {
  return g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay_ms),
      [](gpointer p) -> gboolean {
        auto* d = static_cast<TimerData*>(p);
        // An exception must never unwind into GLib: it would end the service.
        try {
          d->fire(*d->engine, d->run_id, d->step_id);
        } catch (const std::exception& error) {
          std::fprintf(stderr, "workflow run %s: %s\n", d->run_id.c_str(), error.what());
        }
        // One shot only: whoever wants another tick sets a new timer.
        return G_SOURCE_REMOVE;
      },
      data, [](gpointer p) { delete static_cast<TimerData*>(p); });
}

}  // namespace

// Exists from start_step until the step succeeds or its run is stopped, including the wait between
// attempts. pass is a working copy of the stored row, so a change to it counts only once
// steps_.save has run.
struct RunEngine::StepTask {
  std::size_t index = 0;  // in the plan
  StepRun pass;
  StepWork work;
  std::size_t next_output = 0;
  // 0 when nothing is pending. A callback clears it before going on, because passing a spent id to
  // g_source_remove draws a GLib critical warning.
  guint timer = 0;
};

struct RunEngine::ActiveRun {
  Owner owner;
  std::vector<PlannedStep> plan;
  std::map<std::string, std::unique_ptr<StepTask>> tasks;  // steps playing now, by step id
  guint advance_timer = 0;

  // Removing the timers here is what makes erasing an entry from active_ enough to halt a run: no
  // callback is left to fire for it.
  ~ActiveRun() {
    if (advance_timer) g_source_remove(advance_timer);
    for (auto& [id, task] : tasks)
      if (task->timer) g_source_remove(task->timer);
  }
};

// agent_ is built on data_, so data_ must stay declared before it in the class. options is kept by
// reference and has to outlive the engine.
RunEngine::RunEngine(storage::Database& db, RunStore& runs, vault::Vault& vault, const WorkflowOptions& options)
    : runs_(runs),
      vault_(vault),
      options_(options),
      steps_(db),
      events_(db),
      data_(db, vault),
      agent_(data_) {}

RunEngine::~RunEngine() {
  active_.clear();
  // Watchers hold open streams; ending them calls unwatch, which must find the map empty.
  auto watchers = std::move(watchers_);
  watchers_.clear();
}

// Ids come from one counter for the whole engine, starting at 1, so two watchers never share an id
// even on different runs.
int RunEngine::watch(const std::string& run_id, Watcher watcher) {
  const int id = ++next_watch_id_;
  watchers_[run_id][id] = std::move(watcher);
  return id;
}

// An unknown run or id is ignored, so calling it twice does no harm. Dropping the empty inner map
// keeps watchers_ limited to runs someone is watching.
void RunEngine::unwatch(const std::string& run_id, int id) {
  auto it = watchers_.find(run_id);
  if (it == watchers_.end()) return;
  it->second.erase(id);
  if (it->second.empty()) watchers_.erase(it);
}

// Callers set the run's fields first and let this call store them, so a watcher that reads the run
// on hearing an event finds the state already saved. Watchers run synchronously, before this
// returns.
RunEvent RunEngine::emit(WorkflowRun& run, const std::string& kind, const std::optional<std::string>& step_id,
                         nlohmann::json payload) {
  run.updated_at = storage::now_ms();
  runs_.save_state(run);
  RunEvent event;
  event.run_id = run.id;
  event.kind = kind;
  event.step_id = step_id;
  event.payload = std::move(payload);
  event = events_.append(std::move(event));
  if (auto it = watchers_.find(run.id); it != watchers_.end()) {
    // Because the loop walks a copy, a watcher removed by another one during this event is still
    // told this event.
    std::vector<Watcher> now;  // a watcher may stop watching while it is told
    for (const auto& [id, watcher] : it->second) now.push_back(watcher);
    for (const Watcher& watcher : now) watcher(event);
  }
  return event;
}

// The run must already be stored, since its plan is read back from there. An entry that exists is
// returned as it is, with its first owner and plan.
RunEngine::ActiveRun& RunEngine::active(const std::string& run_id, const Owner& owner) {
  auto& slot = active_[run_id];
  if (!slot) {
    slot = std::make_unique<ActiveRun>();
    slot->owner = owner;
    if (auto run = runs_.find(owner, run_id)) slot->plan = plan_from_json(run->plan);
  }
  return *slot;
}

// Destroys the ActiveRun with its tasks and timers, so any reference to them is dead afterwards;
// callers return at once or use only their own copies.
void RunEngine::stop(const std::string& run_id) { active_.erase(run_id); }

WorkflowRun RunEngine::start(const Owner& owner, const Workflow& workflow, const std::string& trigger,
                             nlohmann::json input) {
  WorkflowRun run;
  run.workflow_id = workflow.id;
  run.trigger = trigger;
  run.input = std::move(input);
  // The steps and instructions are frozen into the run here. Later stages read this copy, so
  // editing the workflow does not alter a run already started.
  run.plan = plan_json(plan_of(workflow.steps, workflow.instructions));
  run = runs_.add(owner, std::move(run));
  ActiveRun& a = active(run.id, owner);
  a.advance_timer = after(options_.pacing_ms, new TimerData{this, run.id, "", [](RunEngine& e, const std::string& id, const std::string&) {
                                                               e.active_[id]->advance_timer = 0;
                                                               e.advance(id);
                                                             }});
  return run;
}

// Keeps no position of its own: it works out what is next from the stored passes each time. With
// groups [A], [B, C], [D] where A and B succeeded and C failed, a retry passes over A, leaves B
// alone and starts a new pass for C.
void RunEngine::advance(const std::string& run_id) {
  auto found = active_.find(run_id);
  if (found == active_.end()) return;
  ActiveRun& a = *found->second;
  std::optional<WorkflowRun> run = runs_.find(a.owner, run_id);
  if (!run || is_terminal_run_status(run->status) || run->status == "suspended") {
    stop(run_id);
    return;
  }
  // A retried run arrives here as running with its start time kept, so the run-start that
  // retry_step sent is not repeated.
  if (run->status == "pending" || !run->started_at) {
    run->status = "running";
    if (!run->started_at) run->started_at = storage::now_ms();
    emit(*run, "run-start", std::nullopt, nlohmann::json::object());
  }
  std::vector<StepRun> passes = steps_.list(run_id);
  for (const std::vector<std::size_t>& group : step_groups(a.plan)) {
    bool done = true;
    for (std::size_t index : group) {
      // The latest pass decides, so an old failure no longer counts once a newer pass of the step
      // has succeeded.
      const StepRun* latest = latest_pass(passes, a.plan[index].id);
      done = done && latest && (latest->status == "success" || latest->status == "skipped");
    }
    if (done) continue;
    for (std::size_t index : group)
      if (a.tasks.count(a.plan[index].id)) return;  // still playing
    for (std::size_t index : group) {
      const StepRun* latest = latest_pass(passes, a.plan[index].id);
      if (latest && (latest->status == "success" || latest->status == "skipped")) continue;
      start_step(a, *run, index, passes);
    }
    // Checked only after the loop, because start_step works on a and its plan, which stop
    // destroys.
    if (run->status == "suspended") stop(run_id);
    return;
  }
  // Every step is done: the run's output is its last step's.
  const StepRun* last = a.plan.empty() ? nullptr : latest_pass(passes, a.plan.back().id);
  // An empty plan falls straight through to here and succeeds with a null output.
  run->status = "success";
  run->output = last ? last->output : nlohmann::json(nullptr);
  run->error.reset();
  run->ended_at = storage::now_ms();
  emit(*run, "run-finish", std::nullopt, {{"output", run->output}});
  stop(run_id);
}

void RunEngine::start_step(ActiveRun& a, WorkflowRun& run, std::size_t index, std::vector<StepRun>& passes) {
  const PlannedStep& planned = a.plan[index];
  StepRun pass;
  pass.run_id = run.id;
  pass.step_id = planned.id;
  // Counts the step's earlier passes in this run: 0 the first time, 1 after one retry. Automatic
  // attempts stay within one pass and do not raise it.
  for (const StepRun& earlier : passes) pass.iteration += earlier.step_id == planned.id ? 1 : 0;
  pass.status = "running";
  pass.input = run.input.is_null() ? nlohmann::json::object() : run.input;
  pass.max_attempts = planned.max_attempts;
  pass.started_at = storage::now_ms();
  pass = steps_.add(pass);
  passes.push_back(pass);
  emit(run, "step-start", planned.id, {{"input", pass.input}, {"attempt", pass.attempt}});
  if (planned.kind == "form") {
    // The run waits for a person: nothing plays until the answers come.
    pass.status = "suspended";
    // Kept on the pass because resume checks the answers against it.
    pass.suspend_payload = planned.form;
    steps_.save(pass);
    run.status = "suspended";
    emit(run, "suspended", planned.id, planned.form);
    return;
  }
  auto task = std::make_unique<StepTask>();
  task->index = index;
  task->pass = pass;
  // The agent's whole result for this attempt is obtained in this one call; play only paces how
  // its outputs are shown.
  task->work = agent_.work(vault_owner(a.owner), planned, pass.input);
  // Taken before the move: the map takes over the pointer, but the task itself stays where it is.
  StepTask& t = *task;
  a.tasks[planned.id] = std::move(task);
  t.timer = after(options_.pacing_ms, new TimerData{this, run.id, planned.id, [](RunEngine& e, const std::string& r, const std::string& s) {
                                                      e.play(r, s);
                                                    }});
}

// One tick of a step. With 3 outputs and a pace of 500 ms, they come at about 500, 1000 and 1500
// ms and the step ends at 2000. With fail_attempts 2, attempts 1 and 2 of the first pass fail and
// attempt 3 goes through, if max_attempts allows it.
void RunEngine::play(const std::string& run_id, const std::string& step_id) {
  auto found = active_.find(run_id);
  if (found == active_.end()) return;
  ActiveRun& a = *found->second;
  auto it = a.tasks.find(step_id);
  if (it == a.tasks.end()) return;
  StepTask& task = *it->second;
  task.timer = 0;
  if (task.next_output < task.work.outputs.size()) {
    std::optional<WorkflowRun> run = runs_.find(a.owner, run_id);
    if (!run) return stop(run_id);
    emit(*run, "step-output", step_id, task.work.outputs[task.next_output++]);
    task.timer = after(options_.pacing_ms, new TimerData{this, run_id, step_id, [](RunEngine& e, const std::string& r, const std::string& s) {
                                                           e.play(r, s);
                                                         }});
    return;
  }
  // Planned failures hit the first pass only, so a retried step goes through.
  if (task.pass.iteration == 0 && task.pass.attempt <= a.plan[task.index].fail_attempts) fail_step(a, task);
  else finish_step(a, task);
}

namespace {

// Changes only the copy in memory; the emit that follows in the caller stores it. Failed attempts
// are added too, so a step that needed three attempts is counted three times.
void add_usage(WorkflowRun& run, const StepWork& work) {
  run.total_input_tokens += work.input_tokens;
  run.total_cached_input_tokens += work.cached_input_tokens;
  run.total_output_tokens += work.output_tokens;
  run.total_cost_micro_usd += work.cost_micro_usd;
}

}  // namespace

void RunEngine::finish_step(ActiveRun& a, StepTask& task) {
  // Copied because the task that holds the string is destroyed before the last use.
  const std::string run_id = task.pass.run_id;
  std::optional<WorkflowRun> run = runs_.find(a.owner, run_id);
  if (!run) return stop(run_id);
  add_usage(*run, task.work);
  task.pass.status = "success";
  task.pass.output = task.work.output;
  task.pass.error.reset();
  task.pass.ended_at = storage::now_ms();
  // Must come before advance, which judges the step by its stored pass.
  steps_.save(task.pass);
  const std::string step_id = task.pass.step_id;
  emit(*run, "step-finish", step_id, {{"output", task.pass.output}});
  a.tasks.erase(step_id);
  // Steps of a group wait for each other here: only the last one to finish moves the run on.
  // advance may destroy a, so nothing can follow it.
  if (a.tasks.empty()) advance(run_id);
}

void RunEngine::fail_step(ActiveRun& a, StepTask& task) {
  const std::string run_id = task.pass.run_id;
  std::optional<WorkflowRun> run = runs_.find(a.owner, run_id);
  if (!run) return stop(run_id);
  add_usage(*run, task.work);
  const PlannedStep& planned = a.plan[task.index];
  const std::string error = "The agent could not finish this step (attempt " + std::to_string(task.pass.attempt) +
                            " of " + std::to_string(task.pass.max_attempts) + ").";
  task.pass.status = "failed";
  task.pass.error = error;
  task.pass.ended_at = storage::now_ms();
  steps_.save(task.pass);
  emit(*run, "step-failed", planned.id, {{"error", error}, {"attempt", task.pass.attempt}});
  // The task stays in a.tasks while it waits, so a sibling that finishes meanwhile does not move
  // the run on.
  if (task.pass.attempt < task.pass.max_attempts) {
    task.timer = after(options_.pacing_ms, new TimerData{this, run_id, planned.id, [](RunEngine& e, const std::string& r, const std::string& s) {
                                                           // The entry is there when this fires, because
                                                           // erasing it would have removed this timer.
                                                           e.begin_attempt(*e.active_.at(r), s);
                                                         }});
    return;
  }
  const std::string label = planned.label.empty() ? planned.id : planned.label;
  fail_run(*run, "Step \"" + label + "\" failed: " + error);
}

// Tries again on the same stored pass with the same input, unlike a retry by a person, which gets
// a new pass. Fresh work and next_output at 0 make play start over from the first output.
void RunEngine::begin_attempt(ActiveRun& a, const std::string& step_id) {
  auto it = a.tasks.find(step_id);
  if (it == a.tasks.end()) return;
  StepTask& task = *it->second;
  std::optional<WorkflowRun> run = runs_.find(a.owner, task.pass.run_id);
  if (!run) return stop(task.pass.run_id);
  task.timer = 0;
  task.pass.attempt += 1;
  task.pass.status = "running";
  task.pass.error.reset();
  task.pass.ended_at.reset();
  task.pass.started_at = storage::now_ms();
  steps_.save(task.pass);
  emit(*run, "step-start", step_id, {{"input", task.pass.input}, {"attempt", task.pass.attempt}});
  task.work = agent_.work(vault_owner(a.owner), a.plan[task.index], task.pass.input);
  task.next_output = 0;
  task.timer = after(options_.pacing_ms, new TimerData{this, run->id, step_id, [](RunEngine& e, const std::string& r, const std::string& s) {
                                                         e.play(r, s);
                                                       }});
}

// Ends the whole run, so steps still playing beside the failed one are closed as failed too; a
// pass with an error of its own keeps it. Also works for a run with no entry in active_, where
// stop does nothing.
void RunEngine::fail_run(WorkflowRun& run, const std::string& error) {
  const std::int64_t now = storage::now_ms();
  for (StepRun& pass : steps_.list(run.id)) {
    if (is_settled_step_status(pass.status)) continue;
    pass.status = "failed";
    if (!pass.error) pass.error = error;
    pass.ended_at = now;
    steps_.save(pass);
  }
  run.status = "failed";
  run.error = error;
  run.ended_at = now;
  const std::string run_id = run.id;
  // Stopped before the event goes out, so an entry created by a watcher that reacts with a retry
  // is not erased here.
  stop(run_id);
  emit(run, "run-failed", std::nullopt, {{"error", error}});
}

void RunEngine::cancel(const WorkflowRun& found) {
  if (is_terminal_run_status(found.status))
    throw conflict("This run has already " + std::string(found.status == "canceled" ? "been canceled." : "finished, so it cannot be canceled."));
  // Comes before the passes are closed, so no timer can play a step of a canceled run.
  stop(found.id);
  WorkflowRun run = found;
  const std::int64_t now = storage::now_ms();
  for (StepRun& pass : steps_.list(run.id)) {
    if (is_settled_step_status(pass.status)) continue;
    pass.status = "skipped";
    pass.ended_at = now;
    steps_.save(pass);
  }
  run.status = "canceled";
  run.ended_at = now;
  emit(run, "canceled", std::nullopt, nlohmann::json::object());
}

// step may be the id of the pass or of the step; if several suspended passes match, the last one
// listed is taken. Marking that pass as success is what lets advance go past the form.
void RunEngine::resume(const Owner& owner, const WorkflowRun& found, const std::string& step,
                       const nlohmann::json& resume_data) {
  if (found.status != "suspended") throw conflict("This run is not waiting for an answer.");
  std::vector<StepRun> passes = steps_.list(found.id);
  StepRun* waiting = nullptr;
  for (StepRun& pass : passes)
    if (pass.status == "suspended" && (pass.id == step || pass.step_id == step)) waiting = &pass;
  if (!waiting) throw conflict("The step \"" + step + "\" is not waiting for an answer.");
  // Throws on bad answers before anything is saved, so the run stays suspended and the person can
  // answer again.
  const nlohmann::json answers = checked_resume_data(waiting->suspend_payload, resume_data, [&](const std::string& id) {
    return vault_.items.find(vault_owner(owner), id).has_value();
  });
  WorkflowRun run = found;
  waiting->resume_payload = answers;
  // Fields {"city": "Oslo"} with the message "ok" become the output {"city": "Oslo", "message":
  // "ok"}; a field that is itself named message is replaced.
  waiting->output = answers.value("fields", nlohmann::json::object());
  if (answers.contains("message")) waiting->output["message"] = answers["message"];
  waiting->status = "success";
  waiting->ended_at = storage::now_ms();
  steps_.save(*waiting);
  run.status = "running";
  emit(run, "step-finish", waiting->step_id, {{"output", waiting->output}});
  ActiveRun& a = active(run.id, owner);
  // A second timer would overwrite the id of the first, which could then no longer be removed with
  // the run.
  if (!a.advance_timer)
    a.advance_timer = after(options_.pacing_ms, new TimerData{this, run.id, "", [](RunEngine& e, const std::string& id, const std::string&) {
                                                                e.active_[id]->advance_timer = 0;
                                                                e.advance(id);
                                                              }});
}

// Only reopens the run; advance makes the new pass. Any other step of that group closed by the
// failure plays again too, while those that succeeded keep their result.
void RunEngine::retry_step(const Owner& owner, const WorkflowRun& found, const std::string& step_id) {
  const std::vector<PlannedStep> plan = plan_from_json(found.plan);
  bool known = false;
  for (const PlannedStep& step : plan) known = known || step.id == step_id;
  if (!known) throw http::HttpError(404, "STEP_NOT_FOUND", "This run has no step \"" + step_id + "\".");
  const std::vector<StepRun> passes = steps_.list(found.id);
  const StepRun* latest = latest_pass(passes, step_id);
  if (found.status != "failed" || !latest || latest->status != "failed")
    throw conflict("Only a step that failed, in a run that failed, can be retried.");
  WorkflowRun run = found;
  run.status = "running";
  run.error.reset();
  run.ended_at.reset();
  emit(run, "run-start", std::nullopt, {{"retry", step_id}});
  ActiveRun& a = active(run.id, owner);
  a.advance_timer = after(options_.pacing_ms, new TimerData{this, run.id, "", [](RunEngine& e, const std::string& id, const std::string&) {
                                                              e.active_[id]->advance_timer = 0;
                                                              e.advance(id);
                                                            }});
}

// Makes a new run and leaves the old one as it was. The whole group holding the step runs again:
// with [A], [B, C], [D] and a start from C, A is kept while B, C and D run.
WorkflowRun RunEngine::run_from(const Owner& owner, const WorkflowRun& found, const std::string& step_id) {
  const std::vector<PlannedStep> plan = plan_from_json(found.plan);
  const auto groups = step_groups(plan);
  // groups.size() stands for not found, and also lets the loop end at the first match.
  std::size_t from_group = groups.size();
  for (std::size_t g = 0; g < groups.size() && from_group == groups.size(); ++g)
    for (std::size_t index : groups[g])
      if (plan[index].id == step_id) from_group = g;
  if (from_group == groups.size()) throw http::HttpError(404, "STEP_NOT_FOUND", "This run has no step \"" + step_id + "\".");
  WorkflowRun fresh;
  fresh.workflow_id = found.workflow_id;
  fresh.trigger = "run-from";
  fresh.input = found.input;
  fresh.plan = found.plan;
  fresh = runs_.add(owner, std::move(fresh));
  // The steps before it keep what they gave last time, without running again.
  const std::vector<StepRun> passes = steps_.list(found.id);
  for (std::size_t g = 0; g < from_group; ++g)
    for (std::size_t index : groups[g]) {
      StepRun kept;
      kept.run_id = fresh.id;
      kept.step_id = plan[index].id;
      // advance counts skipped as done, so the new run begins at from_group. A step with no
      // earlier pass is kept without an output.
      kept.status = "skipped";
      kept.max_attempts = plan[index].max_attempts;
      if (const StepRun* earlier = latest_pass(passes, plan[index].id)) kept.output = earlier->output;
      steps_.add(kept);
    }
  ActiveRun& a = active(fresh.id, owner);
  a.advance_timer = after(options_.pacing_ms, new TimerData{this, fresh.id, "", [](RunEngine& e, const std::string& id, const std::string&) {
                                                              e.active_[id]->advance_timer = 0;
                                                              e.advance(id);
                                                            }});
  return fresh;
}

// Belongs before the first start, since it fails whatever the store lists as in progress, even a
// run this engine is playing.
void RunEngine::settle_interrupted_runs() {
  for (auto& [owner, run] : runs_.list_in_progress()) fail_run(run, kInterrupted);
}

}  // namespace velto::workflows
