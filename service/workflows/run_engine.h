#pragma once
// Runs workflows: starts a run, plays its steps group by group on the main loop at the
// engine's pace (agent steps through the local agent, form steps by waiting for a person),
// stores every change and event, and tells the run's watchers each event as it is stored.
// Everything here runs on the main loop.

#include <glib.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "agent/workspace_data.h"
#include "storage/database.h"
#include "vault/vault.h"
#include "workflows/run_event_store.h"
#include "workflows/run_store.h"
#include "workflows/step_agent.h"
#include "workflows/step_run_store.h"
#include "workflows/workflow_options.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

class RunEngine {
 public:
  RunEngine(storage::Database& db, RunStore& runs, vault::Vault& vault, const WorkflowOptions& options);
  ~RunEngine();
  RunEngine(const RunEngine&) = delete;
  RunEngine& operator=(const RunEngine&) = delete;

  // A new run of `workflow`, pending; its first event follows on the main loop.
  WorkflowRun start(const Owner& owner, const Workflow& workflow, const std::string& trigger, nlohmann::json input);
  // The changes people ask for. Each throws an HttpError (409 and a sentence) when the run is
  // not in a state that allows it, before anything changes.
  void cancel(const WorkflowRun& run);
  void resume(const Owner& owner, const WorkflowRun& run, const std::string& step, const nlohmann::json& resume_data);
  void retry_step(const Owner& owner, const WorkflowRun& run, const std::string& step_id);
  WorkflowRun run_from(const Owner& owner, const WorkflowRun& run, const std::string& step_id);

  // At start: a run the service was in the middle of when it stopped is marked failed, with
  // the reason, never left running.
  void settle_interrupted_runs();

  using Watcher = std::function<void(const RunEvent& event)>;
  // Each event of the run, as it is stored, until unwatched.
  int watch(const std::string& run_id, Watcher watcher);
  void unwatch(const std::string& run_id, int id);

  StepRunStore& steps() { return steps_; }
  RunEventStore& events() { return events_; }
  const WorkflowOptions& options() const { return options_; }

 private:
  struct StepTask;
  struct ActiveRun;

  RunEvent emit(WorkflowRun& run, const std::string& kind, const std::optional<std::string>& step_id,
                nlohmann::json payload);
  // Starts what comes next: the first group of steps not all done, or the run's end.
  void advance(const std::string& run_id);
  void start_step(ActiveRun& active, WorkflowRun& run, std::size_t index, std::vector<StepRun>& passes);
  void begin_attempt(ActiveRun& active, const std::string& step_id);
  void play(const std::string& run_id, const std::string& step_id);
  void finish_step(ActiveRun& active, StepTask& task);
  void fail_step(ActiveRun& active, StepTask& task);
  void fail_run(WorkflowRun& run, const std::string& error);
  void stop(const std::string& run_id);
  std::optional<WorkflowRun> load(const std::string& run_id);
  ActiveRun& active(const std::string& run_id, const Owner& owner);

  RunStore& runs_;
  vault::Vault& vault_;
  const WorkflowOptions& options_;
  StepRunStore steps_;
  RunEventStore events_;
  agent::WorkspaceData data_;
  StepAgent agent_;
  std::map<std::string, std::unique_ptr<ActiveRun>> active_;
  std::map<std::string, std::map<int, Watcher>> watchers_;
  int next_watch_id_ = 0;
};

}  // namespace velto::workflows
