#pragma once
// Carrying out an act on a task for one viewer: the checks against its `may` list, each
// action's fields, the change itself (in one unit), and the update line it leaves in the
// task's conversation. The act route and the agent working on its tasks both come here.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tasks/task_people.h"
#include "tasks/task_store.h"
#include "tasks/task_view.h"
#include "vault/item_store.h"

namespace velto::tasks {

class TaskActs {
 public:
  TaskActs(TaskStore& tasks, TaskPeople people, vault::ItemStore& files)
      : tasks_(tasks), people_(people), files_(files) {}

  // Does `body` (`action`, `task` and the action's fields) on the job `job_id` and returns
  // the job as the viewer now sees it. Throws http::HttpError when refused.
  nlohmann::json act(const Viewer& viewer, const std::string& job_id, const nlohmann::json& body) const;

  // Called once a task (`task_id`, in the job `job_id` held by `holder`) is given to the agent.
  using GivenToAgent = std::function<void(const Owner& holder, const std::string& job_id, const std::string& task_id)>;
  void when_given_to_agent(GivenToAgent call) { given_to_agent_ = std::move(call); }

 private:
  TaskStore& tasks_;
  TaskPeople people_;
  vault::ItemStore& files_;
  GivenToAgent given_to_agent_;
};

}  // namespace velto::tasks
