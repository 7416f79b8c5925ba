#pragma once
// A task (or a step of one: the same record) as the service keeps it for the profile that holds
// it, and its wire form as seen by whoever is looking: the holder, the person it is assigned
// to, a contact it is shared with, or the holder's agent.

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
  // The account and profile whose board holds it (its owner), whoever made it.
  std::string holder_user_id;
  std::string holder_profile_id;

  // The assignee, or the creator when nobody is assigned.
  const Person& pending_on() const { return assignee ? *assignee : creator; }
};

// A task this one waits on, as listed under `waiting_on`.
struct WaitedOn {
  std::string id;
  std::string title;
  std::string state;
};

// One entry of a task's conversation: a "message", an "update", a "question" or an "answer".
struct Line {
  std::string id;
  std::string task_id;  // the task or step it is about
  std::string kind;
  Person by;
  std::string audience = "everyone";  // or "only_me": a note only its author sees
  std::optional<std::string> what;    // updates: "done", "edited", …
  std::optional<std::string> body;
  nlohmann::json files = nlohmann::json::array();  // [{ id, name }]
  nlohmann::json fields = nullptr;                 // a question's form fields
  nlohmann::json value = nullptr;                  // an answer's resume data
  std::int64_t at = 0;
};

// A task with what its list row shows: its steps (each with theirs), what it waits on and
// the question it asks, if any. `lines` is filled only when the task is read whole.
struct TaskTree {
  Task task;
  std::vector<TaskTree> steps;
  std::vector<WaitedOn> waiting_on;
  nlohmann::json question = nullptr;  // the fields of its latest question
  bool answered = false;              // that question has an answer
  std::vector<Person> collaborators;  // top-level tasks: the people added to it
  std::vector<Line> lines;         // the newest ones, oldest first
  std::int64_t earlier_lines = 0;  // older lines of this task not read
};

// A question is a payment when one of its fields is of type "payment".
bool is_payment_question(const nlohmann::json& fields);

nlohmann::json person_json(const Person& person, const std::string& viewer_id);

}  // namespace velto::tasks
