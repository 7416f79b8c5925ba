#pragma once
// A task as one viewer sees it: its record, its steps, the `may` list worked out for that
// viewer at every level, and (when read whole) the conversation lines shared with them.

#include <nlohmann/json.hpp>

#include "tasks/task.h"
#include "tasks/task_access.h"

namespace velto::tasks {

nlohmann::json task_json(const TaskTree& tree, const Viewer& viewer);
// The task `id` inside the job `root`, as it shows there (null when it is not in that job).
nlohmann::json task_json_in(const TaskTree& root, const std::string& id, const Viewer& viewer);

// The role and facts for the task `id` inside the job `root`, worked out as task_json does;
// `node` is null when `id` is not in that job.
struct NodeAccess {
  const TaskTree* node = nullptr;
  Role role = Role::kNone;
  NodeFacts facts;
};
NodeAccess access_to(const TaskTree& root, const std::string& id, const Viewer& viewer);

}  // namespace velto::tasks
