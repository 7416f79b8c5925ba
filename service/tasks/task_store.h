#pragma once
// The tasks of each profile with their steps, what they wait on, who else they are shared
// with and their conversations. A task belongs to the profile that holds it; another account
// finds it only through a share (as its assignee or a collaborator), and only when a read
// names that account and profile.

#include <cstdint>
#include <functional>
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

// Someone a top-level task is shared with, and the profile whose board shows it to them.
struct Share {
  std::string user_id;
  std::string profile_id;
  std::string role;  // "assignee" or "collaborator"
  Person person;
};

class TaskStore {
 public:
  explicit TaskStore(storage::Database& db) : db_(db) {}

  // Stores `task` (id and times made here) as a top-level task or, with `parent_id`, as the
  // last step of that task; `waiting_on` names tasks it waits on. Parents and waited-on
  // tasks must be the owner's, else nothing is stored and std::invalid_argument is thrown.
  Task add(const Owner& owner, Task task, const std::vector<std::string>& waiting_on = {});
  // The owner's board: the tasks it holds and those shared with it.
  TaskList list(const Owner& owner, const TaskQuery& query);
  // A task the owner holds (with its steps).
  std::optional<TaskTree> find(const Owner& owner, const std::string& id);
  bool owns(const Owner& owner, const std::string& id);

  // The whole job `id` belongs to (its top-level task, with every step and, when asked, the
  // conversation lines), when the viewer holds it or it is shared with the viewer's profile.
  std::optional<TaskTree> find_job(const Owner& viewer, const std::string& id, bool with_lines);
  // The top-level task above `id` (itself when it is one); none when there is no such task.
  std::optional<std::string> root_of(const std::string& id);
  // Whether `ancestor` is `id` or a job above it.
  bool is_within(const std::string& id, const std::string& ancestor);

  // Writes every field a task's owner or assignee can change (title to assignee, state and
  // finished time), and keeps whom it is pending on in step with its assignee.
  void save(const Task& task);
  // Makes `ordered` the steps of `parent_id`, in that order; steps it had and that are not
  // listed follow them. A top-level task listed becomes a step and loses its shares.
  void place_steps(const std::string& parent_id, const std::vector<std::string>& ordered);
  void add_wait(const std::string& task_id, const std::string& waits_on_id);
  void remove_wait(const std::string& task_id, const std::string& waits_on_id);

  std::vector<Share> shares(const std::string& root_id);
  void share(const std::string& root_id, const Share& share);
  void unshare(const std::string& root_id, const std::string& user_id);

  Line add_line(Line line);
  // `by` asks a question on the task: a form of `fields` (a payment when one is of that type).
  void ask(const std::string& task_id, const Person& by, const nlohmann::json& fields);
  // Changes the fields of the latest question `task_id` asks (a payment's amount, say).
  void set_question(const std::string& task_id, const nlohmann::json& fields);

  // Runs `change` as one unit: everything it wrote stays, or (when it throws) nothing does.
  void atomically(const std::function<void()>& change);

 private:
  TaskTree tree_of(Task task, bool with_lines);
  storage::Database& db_;
};

}  // namespace velto::tasks
