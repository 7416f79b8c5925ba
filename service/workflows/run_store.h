#pragma once
// The runs of each profile's workflows. Like the workflows, every read names the owner.

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "storage/database.h"
#include "workflows/workflow_run.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

struct RunPage {
  std::vector<WorkflowRun> runs;
  bool has_more = false;
};

class RunStore {
 public:
  RunStore(storage::Database& db, WorkflowStore& workflows) : db_(db), workflows_(workflows) {}

  // Stores `run` for the owner's workflow `run.workflow_id` (which must be theirs: callers
  // find it first). The id is made here; `created_at` defaults to now.
  WorkflowRun add(const Owner& owner, WorkflowRun run);
  std::optional<WorkflowRun> find(const Owner& owner, const std::string& id);
  // Writes the run's status, error, output, cost counters and times.
  void save_state(const WorkflowRun& run);
  // Runs that were pending, running or waiting (at start: the service stopped under them).
  std::vector<std::pair<Owner, WorkflowRun>> list_in_progress();
  // Newest first.
  RunPage list_for_workflow(const Owner& owner, const std::string& workflow_id, std::int64_t offset,
                            std::int64_t limit);
  // Runs stopped until a person answers them, the most recently changed first.
  RunPage list_waiting_for_person(const Owner& owner, std::int64_t offset, std::int64_t limit);

 private:
  storage::Database& db_;
  WorkflowStore& workflows_;
};

}  // namespace velto::workflows
