/*
 * Looks up a task inside its job for one viewer, and turns a missing task or a refused action into
 * an HTTP error. find_target runs first, since require reads the role and facts it stores.
 */
#include "tasks/task_target.h"

#include "http/http_error.h"

namespace velto::tasks {

void find_target(TaskStore& tasks, const Viewer& viewer, const std::string& job_id, const std::string& id,
                 bool with_lines, Target& out) {
  std::optional<TaskTree> job = tasks.find_job(Owner{viewer.user_id, viewer.profile_id}, job_id, with_lines);
  if (!job) throw http::not_found("There is no such task.");
  out.job = std::move(*job);
  out.id = id.empty() ? job_id : id;
  // Works on out.job rather than the local, because the node pointer it yields must point into the
  // Target.
  out.access = access_to(out.job, out.id, viewer);
  if (!out.access.node || out.access.role == Role::kNone) throw http::not_found("There is no such task.");
}

void require(const Target& target, std::string_view action) {
  const Decision decision = decide(action, target.access.role, target.access.facts);
  if (!decision.allowed) throw http::HttpError(403, "NOT_ALLOWED", refusal_text(decision));
}

}  // namespace velto::tasks
