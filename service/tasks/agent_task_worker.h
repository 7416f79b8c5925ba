#pragma once
// The agent working through a task given to it: it says so in the task's conversation thread
// ("task-{id}"), marks the open steps done one at a time in plan order (deepest first), then
// the task itself, posting each in the thread. It acts through the same checks as anyone:
// a step its `may` list refuses (a payment, say) stops it with a sentence saying why, and a
// task taken back or finished meanwhile simply ends the work.

#include <memory>
#include <string>

#include "agent/thread_store.h"
#include "tasks/task_acts.h"
#include "tasks/task_store.h"

namespace velto::tasks {

class AgentTaskWorker : public std::enable_shared_from_this<AgentTaskWorker> {
 public:
  AgentTaskWorker(TaskStore& tasks, TaskActs acts, agent::ThreadStore& threads, int step_ms)
      : tasks_(tasks), acts_(std::move(acts)), threads_(threads), step_ms_(step_ms) {}

  // Starts on the task `task_id` of the job `job_id` held by `holder`, on the main loop.
  void start(const Owner& holder, const std::string& job_id, const std::string& task_id);

 private:
  struct Work {
    std::shared_ptr<AgentTaskWorker> worker;
    Owner holder;
    std::string job_id;
    std::string task_id;
    bool started = false;
  };
  // One move of the work; false once it is over.
  bool step(Work& work);
  void say(const Work& work, const std::string& text);

  TaskStore& tasks_;
  TaskActs acts_;
  agent::ThreadStore& threads_;
  int step_ms_;
};

}  // namespace velto::tasks
