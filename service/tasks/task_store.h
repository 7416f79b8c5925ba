#pragma once
// The tasks of each profile with their steps and what they wait on. Reads and writes name
// the owner (user and profile); another account's or profile's tasks are never found.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "http/request.h"
#include "storage/database.h"
#include "tasks/task.h"
#include "tasks/task_query.h"

namespace velto::tasks {

using Owner = http::AccessClaims;

struct TaskCounts {
  std::int64_t needs_you = 0;
  std::int64_t waiting = 0;
  std::int64_t working = 0;
};

struct TaskList {
  std::vector<TaskTree> items;
  std::int64_t total = 0;
  std::vector<std::pair<std::string, std::int64_t>> by_category;  // slug ("none" for none) → count
  TaskCounts counts;
};

class TaskStore {
 public:
  explicit TaskStore(storage::Database& db) : db_(db) {}

  // Stores `task` (id and times made here) as a top-level task or, with `parent_id`, as the
  // last step of that task; `waiting_on` names tasks it waits on. Parents and waited-on
  // tasks must be the owner's, else nothing is stored and std::invalid_argument is thrown.
  Task add(const Owner& owner, Task task, const std::vector<std::string>& waiting_on = {});
  TaskList list(const Owner& owner, const TaskQuery& query);
  std::optional<TaskTree> find(const Owner& owner, const std::string& id);
  bool owns(const Owner& owner, const std::string& id);

 private:
  TaskTree tree_of(Task task);
  storage::Database& db_;
};

}  // namespace velto::tasks
