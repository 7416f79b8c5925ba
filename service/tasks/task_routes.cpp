/*
 * Serves the reading side of the Tasks board and wires up the acting side. A list request is
 * parsed into a TaskQuery, with bad values refused before the store is asked, and the trees found
 * go out as JSON beside the counts. Registration builds two sets of acts over the same store: one
 * for the agent, and one for the act route, whose hand-over callback starts the worker. The
 * handlers keep references to the store, so it must outlive the router.
 */
#include "tasks/task_routes.h"

#include <functional>

#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/paging.h"
#include "http/search_query.h"
#include "agent/thread_store.h"
#include "tasks/agent_task_worker.h"
#include "tasks/category_routes.h"
#include "tasks/task_act_route.h"
#include "tasks/task_create_route.h"
#include "tasks/task_fields.h"
#include "tasks/task_store.h"
#include "tasks/task_target.h"
#include "vault/vault.h"

namespace velto::tasks {

namespace {

constexpr std::int64_t kDefaultPageSize = 25;
// How long the agent takes over each move on a task given to it.
constexpr int kAgentStepMs = 250;
// Category and people entries become bound placeholders in the store's list query, so this cap
// also limits how long that statement grows.
constexpr std::size_t kListEntriesMax = 50;

// Splits on commas, trims spaces and drops blanks: "home, ,work" gives home and work. A missing
// parameter and an empty one both give an empty list, which the store takes as no filter.
std::vector<std::string> comma_list(const http::Request& request, const char* name, const char* label) {
  std::vector<std::string> out;
  const std::string text = request.query_value(name).value_or("");
  std::size_t start = 0;
  // The <= gives a trailing comma one last, blank turn: for "a," start becomes 2, equal to the
  // size, the empty entry is dropped, start becomes 3 and the loop ends.
  while (start <= text.size() && !text.empty()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string entry = text.substr(start, comma - start);
    // For an entry of spaces alone find_first_not_of gives npos, so this erases all of it; on the
    // next line npos + 1 wraps to 0 and there is nothing left to erase.
    entry.erase(0, entry.find_first_not_of(' '));
    entry.erase(entry.find_last_not_of(' ') + 1);
    if (!entry.empty()) out.push_back(entry);
    start = comma + 1;
  }
  if (out.size() > kListEntriesMax) throw http::bad_request(std::string(label) + " has too many entries.");
  return out;
}

Tab tab_from(const http::Request& request) {
  const auto tab = request.query_value("tab");
  if (!tab || *tab == "all") return Tab::kAll;
  if (*tab == "needs_you") return Tab::kNeedsYou;
  if (*tab == "working") return Tab::kWorking;
  if (*tab == "finished") return Tab::kFinished;
  throw http::bad_request("Tab must be needs_you, working, all or finished.");
}

TaskQuery query_from(const http::Request& request) {
  TaskQuery q;
  q.tab = tab_from(request);
  q.categories = comma_list(request, "category", "Category");
  // The word none gets no exception here, so is_slug has to accept it for the filter on tasks
  // without a category to work.
  for (const std::string& slug : q.categories)
    if (!is_slug(slug)) throw http::bad_request("Category must be a comma list of category names.");
  q.search = http::search_text(request);
  q.people = comma_list(request, "people", "People");
  for (const std::string& id : q.people)
    if (!crypto::is_ulid(id)) throw http::bad_request("People must be a comma list of account ids.");
  if (auto with = request.query_value("with")) {
    if (*with != "velto" && *with != "anyone") throw http::bad_request("With must be velto or anyone.");
    q.with_velto = *with == "velto";
  }
  if (auto sort_by = request.query_value("sort_by")) {
    if (*sort_by == "priority") q.sort_by = SortBy::kPriority;
    else if (*sort_by == "created_at") q.sort_by = SortBy::kCreatedAt;
    else throw http::bad_request("Sort by must be priority or created_at.");
  }
  if (auto order = request.query_value("order")) {
    if (*order != "asc" && *order != "desc") throw http::bad_request("Order must be asc or desc.");
    // This has an effect only beside sort_by, as the store's default orders have fixed directions.
    q.ascending = *order == "asc";
  }
  const http::PageRequest paging = http::page_request(request, kDefaultPageSize);
  q.offset = paging.offset();
  q.limit = paging.per_page;
  return q;
}

http::Response list_tasks(TaskStore& tasks, const http::Request& request) {
  const TaskQuery query = query_from(request);
  const TaskList list = tasks.list(*request.access, query);
  nlohmann::json items = nlohmann::json::array();
  const Viewer viewer{request.access->user_id, request.access->profile_id};
  for (const TaskTree& item : list.items) items.push_back(task_json(item, viewer));
  nlohmann::json by_category = nlohmann::json::array();
  for (const auto& [slug, count] : list.by_category) by_category.push_back({{"slug", slug}, {"count", count}});
  return http::Response::envelope({
      {"page", {{"items", items}, {"total", list.total}, {"total_pages", http::total_pages(list.total, query.limit)}}},
      {"counts",
       {{"needs_you", list.counts.needs_you}, {"waiting", list.counts.waiting}, {"working", list.counts.working}}},
      {"by_category", by_category},
  });
}

// The whole job (its top-level task, even when `id` names one of its steps) with the newest
// conversation lines of each of its tasks that the caller may see, and how many older lines
// were left out.
http::Response read_task(TaskStore& tasks, const http::Request& request) {
  const std::string& id = request.params.at("id");
  if (!crypto::is_ulid(id)) throw http::bad_request("A task id is a ULID.");
  const Viewer viewer{request.access->user_id, request.access->profile_id};
  Target target;
  find_target(tasks, viewer, id, id, true, target);
  std::int64_t earlier = 0;
  // A std::function because the lambda calls itself by name for nested steps, which a plain auto
  // lambda can't do. With 30 older lines on the job and 5 on a step, earlier ends at 35.
  const std::function<void(const TaskTree&)> count = [&](const TaskTree& t) {
    earlier += t.earlier_lines;
    for (const TaskTree& step : t.steps) count(step);
  };
  count(target.job);
  return http::Response::envelope({{"task", task_json(target.job, viewer)}, {"earlier_lines", earlier}});
}

}  // namespace

void register_task_routes(http::Router& router, app::ServiceContext& context) {
  TaskStore& tasks = context.tasks;
  const TaskPeople people(context.contacts, context.profiles, context.users);
  register_category_routes(router, context.db);
  register_task_create_route(router, tasks, people);
  // The usage summary, as far as the board needs it: the payment limit of a step.
  router.add("GET", "/v1/agent/usage", [](http::Request&) {
    return http::Response::envelope({{"credits", {{"payment_step_max_inr", kPaymentStepMaxInr}}}});
  });
  router.add("GET", "/v1/agent/tasks", [&tasks](http::Request& request) { return list_tasks(tasks, request); });
  router.add("GET", "/v1/agent/tasks/:id", [&tasks](http::Request& request) { return read_task(tasks, request); });
  // The agent works on what it is given with the same acts (never handing anything on, so its
  // own copy needs no worker), and posts in the task's thread.
  const TaskActs agent_acts(tasks, people, context.vault.items);
  // The callback below captures threads without using it, so the store passed to the worker stays
  // alive as long as the callback does.
  auto threads = std::make_shared<agent::ThreadStore>(context.db);
  auto worker = std::make_shared<AgentTaskWorker>(tasks, agent_acts, *threads, kAgentStepMs);
  TaskActs acts(tasks, people, context.vault.items);
  // Has to be set before acts is moved into the route, or the route would hand tasks to the agent
  // without starting the worker.
  acts.when_given_to_agent([worker, threads](const Owner& holder, const std::string& job_id, const std::string& task_id) {
    worker->start(holder, job_id, task_id);
  });
  register_task_act_route(router, std::move(acts));
}

}  // namespace velto::tasks
