// The decisions behind a task's `may` list, from who is asking and the task's state: the
// reasons a refusal carries and which one comes first.

#include <gtest/gtest.h>

#include "tasks/task_access.h"

namespace velto::tasks {
namespace {

TEST(TaskAccess, StateGivesTheReasonsAndTheRoleComesFirst) {
  // Starts from default facts and lets the row's lambda switch on the flags it is about, so a row
  // shows only what differs from a plain open task.
  auto facts = [](auto set) {
    NodeFacts f;
    set(f);
    return f;
  };
  const NodeFacts open;
  // A refusal without a reason comes in two sorts. Either the role lacks the action, as with a
  // contact who marks a step done, finished or not; or the action has nothing to apply to, as with
  // finish_with_steps when no step is open, or take_back when Velto does not have the task. A
  // reason is named when the role would do and the task's state is in the way.
  const struct Case {
    const char* action;
    Role role;
    NodeFacts facts;
    bool allowed;
    std::vector<std::string> because;
  } cases[] = {
      {"mark_step_done", Role::kOwner, open, true, {}},
      {"mark_step_done", Role::kContact, open, false, {}},
      {"mark_step_done", Role::kContact, facts([](NodeFacts& f) { f.finished = true; }), false, {}},
      {"mark_step_done", Role::kAssignee, facts([](NodeFacts& f) { f.open_steps = true; }), false, {"OpenSteps"}},
      {"mark_step_done", Role::kAgent, facts([](NodeFacts& f) { f.unpaid_payment = true; }), false, {"Payment"}},
      {"mark_step_done", Role::kOwner, facts([](NodeFacts& f) { f.unpaid_before = true; }), false, {"UnpaidBefore"}},
      {"finish_with_steps", Role::kOwner, facts([](NodeFacts& f) { f.open_steps = true; }), true, {}},
      {"finish_with_steps", Role::kOwner, open, false, {}},
      {"finish_with_steps", Role::kOwner, facts([](NodeFacts& f) { f.open_steps = f.unpaid_inside = true; }), false, {"UnpaidInside"}},
      {"dismiss", Role::kOwner, facts([](NodeFacts& f) { f.unpaid_payment = true; }), true, {}},  // waives it
      {"dismiss", Role::kAssignee, open, false, {}},
      {"reopen", Role::kOwner, facts([](NodeFacts& f) { f.finished = true; }), true, {}},
      {"reopen", Role::kOwner, facts([](NodeFacts& f) { f.finished = f.paid_payment = true; }), false, {"PaidPayment"}},
      {"reopen", Role::kOwner, facts([](NodeFacts& f) { f.finished = f.finished_above = true; }), false, {"Finished"}},
      {"reopen", Role::kAgent, facts([](NodeFacts& f) { f.finished = true; }), false, {}},
      {"write_messages", Role::kContact, open, true, {}},
      {"write_messages", Role::kContact, facts([](NodeFacts& f) { f.finished_above = true; }), false, {"Finished"}},
      {"answer_a_step", Role::kAssignee, facts([](NodeFacts& f) { f.open_question = true; }), true, {}},
      {"answer_a_step", Role::kAssignee, open, false, {}},
      {"answer_a_step", Role::kContact, facts([](NodeFacts& f) { f.open_question = true; }), false, {}},
      {"edit_amount", Role::kOwner, facts([](NodeFacts& f) { f.unpaid_payment = true; }), true, {}},
      {"take_back", Role::kOwner, open, false, {}},
      {"take_back", Role::kOwner, facts([](NodeFacts& f) { f.assigned_to_velto = true; }), true, {}},
      {"assign_to_velto", Role::kOwner, facts([](NodeFacts& f) { f.assigned_to_velto = true; }), false, {}},
      {"change_steps", Role::kOwner, facts([](NodeFacts& f) { f.finished = true; }), false, {"Finished"}},
      {"delete_everything", Role::kOwner, open, false, {}},
      {"edit_title_description", Role::kNone, open, false, {}},
  };
  // The rows pair up around open steps: they block mark_step_done with OpenSteps, yet are just
  // what finish_with_steps needs. With an unpaid payment inside as well, finish_with_steps is
  // refused, and UnpaidInside is the one reason given.
  for (const Case& c : cases) {
    const Decision d = decide(c.action, c.role, c.facts);
    EXPECT_EQ(d.allowed, c.allowed) << c.action << " as role " << static_cast<int>(c.role);
    EXPECT_EQ(d.because, c.because) << c.action << " as role " << static_cast<int>(c.role);
  }
}

TEST(TaskAccess, WhoSomeoneIsToATask) {
  Task task;
  task.holder_user_id = "ann";
  task.holder_profile_id = "ann-home";
  // Ben is known by a user id; Velto has none and is told apart by the last flag.
  const Person ben{std::string("ben"), "Ben", std::nullopt, false};
  const Person velto{std::nullopt, "Velto", std::nullopt, true};
  // Owning takes both the user and the profile: ann in ann-work is a mere contact of her own task.
  // A third viewer field of true marks an agent, which gets kAgent only for its own account's task
  // and only while Velto is assigned. Ann's agent has no role once the task is with Ben, although
  // it carries ann's ids.
  const struct Case {
    Viewer viewer;
    std::optional<Person> assigned_to;
    Role role;
  } cases[] = {
      {{"ann", "ann-home"}, std::nullopt, Role::kOwner},
      {{"ann", "ann-home"}, ben, Role::kOwner},
      {{"ann", "ann-work"}, std::nullopt, Role::kContact},  // no owner's powers from another profile
      {{"ben", "ben-home"}, ben, Role::kAssignee},
      {{"ben", "ben-home"}, std::nullopt, Role::kContact},
      {{"ben", "ben-home"}, velto, Role::kContact},
      {{"ann", "ann-home", true}, velto, Role::kAgent},
      {{"ann", "ann-home", true}, ben, Role::kNone},
      {{"ben", "ben-home", true}, velto, Role::kNone},  // another account's agent
  };
  for (const Case& c : cases)
    EXPECT_EQ(role_of(task, c.assigned_to, c.viewer), c.role) << c.viewer.user_id << "/" << c.viewer.profile_id;
}

TEST(TaskAccess, ARefusalReadsAsItsFirstReason) {
  // Only the first reason is put into words, so the order in which reasons are listed decides what
  // a person reads: OpenSteps wins here and Finished goes unmentioned.
  EXPECT_EQ(refusal_text({false, {"OpenSteps", "Finished"}}), "Steps under it are still open.");
  EXPECT_EQ(refusal_text({false, {"UnpaidInside"}}), "A payment in it is still unpaid. Dismiss it to waive it.");
  EXPECT_EQ(refusal_text({false, {}}), "This is not yours to change.");
  // A reason without a text of its own falls back to the sentence used for an empty list, so a
  // reader still gets a full sentence.
  EXPECT_EQ(refusal_text({false, {"SomethingNew"}}), "This is not yours to change.");
}

}  // namespace
}  // namespace velto::tasks
