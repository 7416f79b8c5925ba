#include "tasks/task_create_route.h"

#include <algorithm>

#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "http/trimmed.h"

namespace velto::tasks {

namespace {

using http::trimmed;

using nlohmann::json;

constexpr std::size_t kTitleMax = 500;
constexpr std::size_t kDescriptionMax = 20000;
constexpr std::size_t kStepsMax = 50;

std::string title_of(const json& value, const char* what) {
  if (!value.is_string() || trimmed(value.get<std::string>()).empty())
    throw http::bad_request(std::string(what) + " needs a title.");
  std::string title = trimmed(value.get<std::string>());
  if (title.size() > kTitleMax) throw http::bad_request(std::string(what) + "'s title is longer than 500 characters.");
  return title;
}

bool is_slug(const std::string& text) {
  return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// The task, its assignee and its step titles, all checked before anything is stored.
struct NewTask {
  Task task;
  std::vector<std::string> steps;
};

NewTask new_task_from(const json& body, const Owner& owner, auth::UserStore& users) {
  if (!body.is_object()) throw http::bad_request("The request body must be a JSON object.");
  NewTask out;
  Task& t = out.task;
  t.title = title_of(body.value("title", json()), "A task");
  const json priority = body.value("priority", json(0));
  if (!priority.is_number_integer() || priority.get<long long>() < 0 || priority.get<long long>() > 3)
    throw http::bad_request("Priority must be from 0 to 3.");
  t.priority = priority.get<std::int64_t>();
  if (const json description = body.value("description", json()); !description.is_null()) {
    if (!description.is_string() || description.get<std::string>().size() > kDescriptionMax)
      throw http::bad_request("The description must be text of at most 20000 characters.");
    if (!trimmed(description.get<std::string>()).empty()) t.description = description.get<std::string>();
  }
  if (const json due = body.value("due_at", json()); !due.is_null()) {
    if (!due.is_number_integer() || due.get<long long>() < 0)
      throw http::bad_request("The due date must be a time in milliseconds.");
    t.due_at = due.get<std::int64_t>();
  }
  if (const json category = body.value("category", json()); !category.is_null()) {
    if (!category.is_string() || !is_slug(category.get<std::string>()))
      throw http::bad_request("The category must be a category name such as finance.");
    t.category = category.get<std::string>();
  }
  t.creator = Person{owner.user_id, "", std::nullopt, false};
  if (const json user = body.value("user", json()); !user.is_null()) {
    if (!user.is_string() || !crypto::is_ulid(user.get<std::string>()))
      throw http::bad_request("The assignee must be an account id.");
    const std::string id = user.get<std::string>();
    if (id != owner.user_id) {
      auto account = users.find_by_id(id);
      if (!account) throw http::bad_request("The assignee is not a Velto account.");
      t.assignee = Person{id, account->name, std::nullopt, false};
    }
  }
  if (body.contains("parent") || body.contains("before"))
    throw http::bad_request("Adding a step to an existing task is not available yet.");
  if (const json steps = body.value("steps", json()); !steps.is_null()) {
    if (!steps.is_array() || steps.size() > kStepsMax) throw http::bad_request("Steps must be a list of at most 50.");
    for (const json& step : steps)
      out.steps.push_back(title_of(step.is_object() ? step.value("title", json()) : json(), "Each step"));
  }
  return out;
}

}  // namespace

void register_task_create_route(http::Router& router, TaskStore& tasks, auth::UserStore& users) {
  router.add("POST", "/v1/agent/tasks", [&tasks, &users](http::Request& request) {
    const Owner& owner = *request.access;
    const http::JsonBody body(request);
    NewTask draft = new_task_from(body.object(), owner, users);
    const Task stored = tasks.add(owner, std::move(draft.task));
    for (const std::string& title : draft.steps) {
      Task step;
      step.title = title;
      step.parent_id = stored.id;
      step.creator = stored.creator;
      tasks.add(owner, std::move(step));
    }
    return http::Response::envelope(task_json(*tasks.find(owner, stored.id), owner.user_id), 201);
  });
}

}  // namespace velto::tasks
