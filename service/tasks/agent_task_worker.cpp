/*
 * Works through a task from a GLib timer, one move per tick. start() puts the ids in a heap Work
 * that the timer owns; each tick, step() reloads the job, checks that the agent still holds the
 * task, marks one step or the task itself done and posts the outcome through say(). No part of the
 * job is kept between ticks, so what people change meanwhile is picked up.
 */
#include "tasks/agent_task_worker.h"

#include <glib.h>

#include "http/http_error.h"
#include "storage/timestamps.h"

namespace velto::tasks {

namespace {

using nlohmann::json;

// The first open step under `tree` whose own steps are all finished: the next thing to do.
const TaskTree* next_open_step(const TaskTree& tree) {
  // With open steps A (holding open A1) and B, successive calls give A1, A, then B as each is
  // finished; a finished step is passed over with everything beneath it.
  for (const TaskTree& step : tree.steps) {
    if (is_finished_state(step.task.state)) continue;
    const TaskTree* deeper = next_open_step(step);
    return deeper ? deeper : &step;
  }
  return nullptr;
}

}  // namespace

void AgentTaskWorker::start(const Owner& holder, const std::string& job_id, const std::string& task_id) {
  // Work's shared_ptr keeps the worker alive until the timer ends and the destroy callback deletes
  // Work. shared_from_this() needs the worker to be owned by a shared_ptr already.
  auto* work = new Work{shared_from_this(), holder, job_id, task_id};
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(step_ms_),
      [](gpointer data) -> gboolean {
        Work& w = *static_cast<Work*>(data);
        return w.worker->step(w) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      work, [](gpointer data) { delete static_cast<Work*>(data); });
}

void AgentTaskWorker::say(const Work& work, const std::string& text) {
  const std::int64_t now = storage::now_ms();
  threads_.add_messages(work.holder.profile_id, "task-" + work.job_id,
                        {{{"role", "assistant"},
                          {"content", text},
                          {"startedAt", now},
                          {"at", now},
                          {"durationMs", 0},
                          {"model", "velto-local-1"}}});
}

bool AgentTaskWorker::step(Work& work) {
  const Viewer agent{work.holder.user_id, work.holder.profile_id, true};
  const std::optional<TaskTree> job = tasks_.find_job(work.holder, work.job_id, false);
  if (!job) return false;
  const NodeAccess access = access_to(*job, work.task_id, agent);
  // Taken back, handed to someone else or finished by a person meanwhile: nothing left to do.
  if (!access.node || access.role != Role::kAgent || access.facts.finished || access.facts.finished_above) {
    // Silent if nothing was announced yet, or if the task is gone or finished.
    if (work.started && access.node && !access.facts.finished)
      say(work, "I stopped working on **" + access.node->task.title + "**: it is no longer mine.");
    return false;
  }
  const std::string title = access.node->task.title;
  if (!work.started) {
    work.started = true;
    say(work, "I'm on **" + title + "**.");
    return true;
  }
  // next points into job, so its title is still readable after act().
  const TaskTree* next = next_open_step(*access.node);
  const json body = next ? json{{"action", "mark_step_done"}, {"task", next->task.id}}
                         : json{{"action", "mark_task_done"}, {"task", work.task_id}};
  try {
    acts_.act(agent, work.job_id, body);
  } catch (const http::HttpError& refused) {
    say(work, "I can't finish **" + (next ? next->task.title : title) + "**: " + refused.what());
    return false;
  }
  if (next) {
    say(work, "Done: " + next->task.title + ".");
    return true;
  }
  say(work, "All done: **" + title + "**.");
  return false;
}

}  // namespace velto::tasks
