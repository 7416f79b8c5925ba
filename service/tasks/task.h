#pragma once
// A task (or a step of one: the same record) as the service keeps it for one profile, and its
// wire form as seen by the account that owns it.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velto::tasks {

// Someone a task can be pending on: an account (user_id set), or the user's agent.
struct Person {
  std::optional<std::string> user_id;
  std::string name;
  std::optional<std::string> image;
  bool is_velto = false;
};

// "done" and "dropped" (dismissed) are finished; every other state is open.
bool is_finished_state(const std::string& state);
inline constexpr const char* kFinishedStatesSql = "('done', 'dropped')";

struct Task {
  std::string id;
  std::optional<std::string> parent_id;
  std::string title;
  std::optional<std::string> description;
  std::string state = "open";
  std::int64_t priority = 0;  // 0 normal … 3 urgent
  std::optional<std::string> category;
  std::optional<std::int64_t> due_at;  // ms
  nlohmann::json repeat = nullptr;     // { every_days } or { every_months }
  Person creator;
  std::optional<Person> assignee;
  std::optional<std::int64_t> finished_at;  // ms
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;

  // The assignee, or the creator when nobody is assigned.
  const Person& pending_on() const { return assignee ? *assignee : creator; }
};

// A task this one waits on, as listed under `waiting_on`.
struct WaitedOn {
  std::string id;
  std::string title;
  std::string state;
};

// A task with what its list row shows: its steps (each with theirs) and what it waits on.
struct TaskTree {
  Task task;
  std::vector<TaskTree> steps;
  std::vector<WaitedOn> waiting_on;
};

nlohmann::json person_json(const Person& person, const std::string& viewer_id);
nlohmann::json task_json(const TaskTree& tree, const std::string& viewer_id);

}  // namespace velto::tasks
