#pragma once
// Who someone is to a task, and what that lets them do with it. Every act call is checked
// here, and the `may` list a task carries is made from the same decisions, so what the board
// offers and what the service accepts can never differ.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tasks/task.h"

namespace velto::tasks {

// Whoever is looking at or acting on a task: an account in one of its profiles, or that
// profile's agent working on the tasks given to it.
struct Viewer {
  std::string user_id;
  std::string profile_id;
  bool is_agent = false;
};

// kOwner: the profile that holds the task. kAssignee: the account the task (or the job around
// the step) is assigned to. kContact: someone else it is shared with. kAgent: the holder's
// agent, on what is assigned to it.
enum class Role { kNone, kOwner, kAssignee, kContact, kAgent };

// What decides an action besides the role, worked out while walking a job from its root.
struct NodeFacts {
  bool is_step = false;
  bool finished = false;
  bool finished_above = false;  // a job it belongs to is finished
  bool open_steps = false;
  bool unpaid_payment = false;  // it asks a payment nobody has made
  bool paid_payment = false;
  bool unpaid_before = false;   // an earlier step of its job asks an unpaid payment
  bool unpaid_inside = false;   // an open step under it asks an unpaid payment
  bool open_question = false;   // it asks a question not answered yet
  bool assigned_elsewhere = false;  // assigned to someone other than the holder
  bool assigned_to_velto = false;
};

struct Decision {
  bool allowed = false;
  std::vector<std::string> because;  // reason codes when refused
};

// Every action of the act call, in the order the `may` list gives them. "mark_task_done" and
// "mark_step_done" are one action; the list names the one that fits the task.
const std::vector<std::string_view>& task_actions();
bool is_task_action(std::string_view action);

// `assigned_to` is who holds this task or step: its own assignee, else the one of the nearest
// job above it that has one.
Role role_of(const Task& task, const std::optional<Person>& assigned_to, const Viewer& viewer);
Decision decide(std::string_view action, Role role, const NodeFacts& facts);

// The sentence shown when an action is refused, from its first reason.
std::string refusal_text(const Decision& decision);

}  // namespace velto::tasks
