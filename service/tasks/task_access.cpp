/*
 * Decides who may do what to a task. role_of() places the viewer, decide() weighs that role and
 * the facts about the task against an action, and refusal_text() turns a refusal into a sentence.
 * Nothing here loads or stores data, so the answer is only as current as the facts the caller
 * passes in.
 */
#include "tasks/task_access.h"

#include <algorithm>

namespace velto::tasks {

namespace {

bool is_done_action(std::string_view action) { return action == "mark_task_done" || action == "mark_step_done"; }

// What each role may ever do, before the task's state has its say. The person a task is
// assigned to works on it and answers it; only the holder reshapes it, hands it on or ends it.
bool role_grants(Role role, std::string_view action) {
  switch (role) {
    case Role::kOwner: return true;
    case Role::kAssignee:
      return is_done_action(action) || action == "finish_with_steps" || action == "reopen" ||
             action == "answer_a_step" || action == "write_messages";
    case Role::kAgent:
      return is_done_action(action) || action == "finish_with_steps" || action == "write_messages";
    case Role::kContact: return action == "write_messages";
    case Role::kNone: return false;
  }
  return false;
}

Decision yes() { return {true, {}}; }
Decision no(std::vector<std::string> because = {}) { return {false, std::move(because)}; }

}  // namespace

const std::vector<std::string_view>& task_actions() {
  static const std::vector<std::string_view> kActions = {
      "mark_task_done",         "finish_with_steps", "dismiss",        "reopen",
      "answer_a_step",          "edit_title_description", "edit_due_date", "edit_amount",
      "assign",                 "take_back",         "assign_to_velto", "manage_collaborators",
      "set_waiting_on",         "change_steps",      "write_messages"};
  return kActions;
}

bool is_task_action(std::string_view action) {
  const auto& all = task_actions();
  // mark_step_done is accepted although task_actions() leaves it out; decide() treats it just like
  // mark_task_done.
  return action == "mark_step_done" || std::find(all.begin(), all.end(), action) != all.end();
}

// The agent has a role only for its own user and profile, and only while the task is assigned to
// Velto. A person who holds the task is its owner even when also its assignee; anyone who is
// neither comes out as a contact, who may only write messages.
Role role_of(const Task& task, const std::optional<Person>& assigned_to, const Viewer& viewer) {
  const bool holds = task.holder_user_id == viewer.user_id && task.holder_profile_id == viewer.profile_id;
  if (viewer.is_agent) return holds && assigned_to && assigned_to->is_velto ? Role::kAgent : Role::kNone;
  if (holds) return Role::kOwner;
  if (assigned_to && !assigned_to->is_velto && assigned_to->user_id == viewer.user_id) return Role::kAssignee;
  return Role::kContact;
}

// The first failing check wins, so their order picks the reason given. A refusal without a code
// means the action is unknown, outside the role, or does not fit the task as it stands, such as
// reopening an open one.
Decision decide(std::string_view action, Role role, const NodeFacts& f) {
  if (!is_task_action(action) || !role_grants(role, action)) return no();
  // This comes before reopen, so a step under something finished can't be reopened until what is
  // above it is open again.
  if (f.finished_above) return no({"Finished"});
  if (action == "reopen") {
    if (!f.finished) return no();
    if (f.paid_payment) return no({"PaidPayment"});
    return yes();
  }
  if (f.finished) return no({"Finished"});
  // With open steps and an unpaid payment the reason is OpenSteps; once the steps are finished it
  // becomes Payment, worded as "Paying finishes this."
  if (is_done_action(action)) {
    if (f.open_steps) return no({"OpenSteps"});
    if (f.unpaid_payment) return no({"Payment"});
    if (f.unpaid_before) return no({"UnpaidBefore"});
    return yes();
  }
  if (action == "finish_with_steps") {
    if (!f.open_steps) return no();
    if (f.unpaid_inside || f.unpaid_payment) return no({"UnpaidInside"});
    if (f.unpaid_before) return no({"UnpaidBefore"});
    return yes();
  }
  if (action == "answer_a_step") return f.open_question ? yes() : no();
  if (action == "edit_amount") return f.unpaid_payment ? yes() : no();
  if (action == "take_back") return f.assigned_elsewhere || f.assigned_to_velto ? yes() : no();
  if (action == "assign_to_velto") return f.assigned_to_velto ? no() : yes();
  return yes();
}

std::string refusal_text(const Decision& decision) {
  static const std::pair<const char*, const char*> kTexts[] = {
      {"Finished", "This is finished. Reopen it to change it."},
      {"OpenSteps", "Steps under it are still open."},
      {"WorkflowOwns", "A workflow runs this step."},
      {"VeltoOff", "Let Velto work is off."},
      {"Payment", "Paying finishes this."},
      {"UnpaidBefore", "Waiting on payment."},
      {"PaidPayment", "Paid. A refund is how this is undone."},
      {"UnpaidInside", "A payment in it is still unpaid. Dismiss it to waive it."},
  };
  // Only the first code is worded; no code, or one that is not in the table, falls through to the
  // general sentence.
  if (!decision.because.empty())
    for (const auto& [code, text] : kTexts)
      if (decision.because.front() == code) return text;
  return "This is not yours to change.";
}

}  // namespace velto::tasks
