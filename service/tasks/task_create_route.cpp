/*
 * Makes either a new job with its first steps or one more step inside an existing job, depending
 * on whether the body names a parent. Both ways build a NewTask draft through new_task_from, which
 * refuses bad fields before anything is stored, and then write everything in one tasks.atomically
 * call. A job belongs to the caller, while a step belongs to the holder of the job it joins.
 */
#include "tasks/task_create_route.h"

#include <algorithm>

#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "tasks/task_fields.h"
#include "tasks/task_target.h"

namespace velto::tasks {

namespace {

using nlohmann::json;

constexpr std::size_t kStepsMax = 50;

std::string account_id(const json& value, const char* what) {
  if (!value.is_string() || !crypto::is_ulid(value.get<std::string>()))
    throw http::bad_request(std::string(what) + " must be an account id.");
  return value.get<std::string>();
}

// The task, whom it is shared with, its step titles and the question a payment step asks,
// all checked before anything is stored.
struct NewTask {
  Task task;
  // Left empty by new_task_from; make_task fills it once the person is known to be someone other
  // than the caller.
  std::optional<Share> assignee;
  std::vector<std::string> steps;
  json question = nullptr;
};

// Turns the request's form of a question into the stored one: `kind` becomes `type` and `question`
// becomes `label`.
json payment_question(const json& questions) {
  if (!questions.is_array() || questions.size() != 1 || !questions[0].is_object())
    throw http::bad_request("Questions must be a list of one question.");
  const json& q = questions[0];
  if (q.value("kind", json()) != "payment") throw http::bad_request("A step can ask only a payment.");
  const std::string label = title_field(q.value("question", json()), "The payment question");
  const std::int64_t amount = amount_field(q.value("amount", json()));
  // The `type` matters later: edit_amount finds the field to change by it, and answer_a_step
  // passes over it when checking required fields.
  return json::array({{{"key", "payment"}, {"type", "payment"}, {"label", label}, {"amount", amount}, {"required", true}}});
}

NewTask new_task_from(const json& body, const Owner& caller, const TaskPeople& people) {
  if (!body.is_object()) throw http::bad_request("The request body must be a JSON object.");
  NewTask out;
  Task& t = out.task;
  t.title = title_field(body.value("title", json()), "A task");
  // Priority alone defaults to 0 instead of null, because priority_field refuses null.
  t.priority = priority_field(body.value("priority", json(0)));
  t.description = description_field(body.value("description", json()));
  t.due_at = due_field(body.value("due_at", json()));
  t.category = category_field(body.value("category", json()));
  t.creator = people.person(caller.user_id);
  if (const json steps = body.value("steps", json()); !steps.is_null()) {
    if (!steps.is_array() || steps.size() > kStepsMax) throw http::bad_request("Steps must be a list of at most 50.");
    // Only the title of a step is read. An entry that is not an object becomes null, which
    // title_field refuses.
    for (const json& step : steps)
      out.steps.push_back(title_field(step.is_object() ? step.value("title", json()) : json(), "Each step"));
  }
  if (const json questions = body.value("questions", json()); !questions.is_null())
    out.question = payment_question(questions);
  return out;
}

json make_task(TaskStore& tasks, const TaskPeople& people, const Owner& caller, const json& body) {
  NewTask draft = new_task_from(body, caller, people);
  if (!draft.question.is_null()) throw http::bad_request("Only a step inside a job can ask a payment.");
  if (const json user = body.value("user", json()); !user.is_null()) {
    const std::string id = account_id(user, "The assignee");
    // Naming yourself is accepted but leaves the task without an assignee, the same as sending no
    // user.
    if (id != caller.user_id) {
      draft.assignee = people.connected(caller, id, "assignee");
      draft.task.assignee = draft.assignee->person;
    }
  }
  Task stored;
  tasks.atomically([&] {
    // The task goes in first because its steps need its id as their parent. The draft's task is
    // moved from here, so use `stored` afterwards.
    stored = tasks.add(caller, std::move(draft.task));
    for (const std::string& title : draft.steps) {
      Task step;
      step.title = title;
      step.parent_id = stored.id;
      step.creator = stored.creator;
      tasks.add(caller, std::move(step));
    }
    if (draft.assignee) tasks.share(stored.id, *draft.assignee);
  });
  return task_json(*tasks.find(caller, stored.id), Viewer{caller.user_id, caller.profile_id});
}

// A step added inside a job: it goes under `parent`, before the step `before` when given, and
// is stored with the job's holder, whoever adds it.
json make_step(TaskStore& tasks, const TaskPeople& people, const Owner& caller, const json& body) {
  const Viewer viewer{caller.user_id, caller.profile_id};
  const std::string parent_id = account_id(body.value("parent", json()), "The parent task");
  Target parent;
  // The parent's id serves as both job and task, since the caller names only the task the step
  // goes under, which may itself be a step.
  find_target(tasks, viewer, parent_id, parent_id, false, parent);
  // Checked before the other fields are read, so someone who may not change the steps is refused
  // whatever else they sent.
  require(parent, "change_steps");
  NewTask draft = new_task_from(body, caller, people);
  if (!draft.steps.empty()) throw http::bad_request("A new step is added on its own; add its steps after it.");
  if (body.contains("user")) throw http::bad_request("Assign the step once it is made.");
  std::vector<std::string> order;
  for (const TaskTree& step : parent.tree().steps) order.push_back(step.task.id);
  // `at` points into `order`, so the list must not change until the new id is inserted. With steps
  // A and B, adding before B gives A, new, B; without `before` it gives A, B, new.
  auto at = order.end();
  if (const json before = body.value("before", json()); !before.is_null()) {
    at = std::find(order.begin(), order.end(), account_id(before, "The step to add before"));
    if (at == order.end()) throw http::bad_request("The step to add before is not a step of that task.");
  }
  draft.task.parent_id = parent_id;
  Task stored;
  tasks.atomically([&] {
    stored = tasks.add(parent.holder(), std::move(draft.task));
    order.insert(at, stored.id);
    // The step has to be stored before it can be placed, and the list passed holds the existing
    // steps as well as the new one.
    tasks.place_steps(parent_id, order);
    if (!draft.question.is_null()) tasks.ask(stored.id, people.person(caller.user_id), draft.question);
  });
  const std::optional<TaskTree> job = tasks.find_job(caller, stored.id, false);
  return task_json_in(*job, stored.id, viewer);
}

}  // namespace

// The handler keeps a reference to the store, which must outlive the router, and its own copy of
// `people`.
void register_task_create_route(http::Router& router, TaskStore& tasks, TaskPeople people) {
  router.add("POST", "/v1/agent/tasks", [&tasks, people](http::Request& request) {
    const Owner& caller = *request.access;
    const http::JsonBody body(request);
    const json& fields = body.object();
    // `before` alone also counts as asking for a step, so that it is refused for lacking a parent
    // instead of quietly making a new job.
    if (fields.contains("parent") || fields.contains("before")) {
      if (fields.value("parent", json()).is_null()) throw http::bad_request("A step needs the task it goes under.");
      return http::Response::envelope(make_step(tasks, people, caller, fields), 201);
    }
    return http::Response::envelope(make_task(tasks, people, caller, fields), 201);
  });
}

}  // namespace velto::tasks
