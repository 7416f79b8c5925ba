#pragma once
// Finding the task an act or a new step is about, as the caller may see it, and refusing what
// its `may` list does not grant. A task the caller may not see answers exactly as a task that
// does not exist, so nobody learns another account's task ids.

#include <string>
#include <string_view>

#include "tasks/task_store.h"
#include "tasks/task_view.h"

namespace velto::tasks {

struct Target {
  TaskTree job;  // the whole job, from its top-level task
  std::string id;  // the task or step acted on
  NodeAccess access;  // points into `job`

  Target() = default;
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  const Task& task() const { return access.node->task; }
  const TaskTree& tree() const { return *access.node; }
  Owner holder() const { return Owner{job.task.holder_user_id, job.task.holder_profile_id}; }
};

// The task `id` (a task or step of the job `job_id`, which is `id` itself when empty), read
// whole when `with_lines`; a 404 unless the viewer may see the job and `id` is in it.
void find_target(TaskStore& tasks, const Viewer& viewer, const std::string& job_id, const std::string& id,
                 bool with_lines, Target& out);
// A 403 carrying the reason's sentence unless the viewer may do `action` on the target.
void require(const Target& target, std::string_view action);

}  // namespace velto::tasks
