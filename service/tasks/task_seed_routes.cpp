/*
 * Fills a profile with tasks for development, either from a described list or as a generated
 * board. A described list is parsed into drafts that copy its nesting, then every waited-on id is
 * checked, and only then are the drafts stored, parent before steps because a step needs its
 * parent's new id. The generated board adds its tasks straight to the store. Both write through
 * TaskStore::add and not through the acts, so a task assigned to the agent here doesn't start its
 * worker.
 */
#include "tasks/task_seed_routes.h"

#include "crypto/ulid.h"
#include "dev/seed_caller.h"
#include "dev/seed_record.h"
#include "http/http_error.h"
#include "storage/timestamps.h"
#include "tasks/task_store.h"
#include "tasks/task_view.h"

namespace velto::tasks {

namespace {

// Holds what can't be written yet: steps have no parent id until the parent is stored, and a
// question becomes a conversation line of the stored task.
struct TaskDraft {
  Task task;
  std::vector<std::string> waiting_on;
  std::vector<TaskDraft> steps;
  nlohmann::json question = nullptr;  // the fields of a question it asks
};

Person person_object(const dev::SeedRecord& person) {
  Person p;
  p.user_id = person.optional_text("id");
  if (p.user_id && !crypto::is_ulid(*p.user_id)) person.refuse("id", "must be an account id.");
  p.name = person.text_or("name", "");
  p.image = person.optional_text("image");
  p.is_velto = person.boolean_or("is_velto", false);
  return p;
}

// "you" (the caller), "velto" (the agent), or { id?, name, image?, is_velto? }.
std::optional<Person> seeded_person(const dev::SeedRecord& record, const char* field, const Owner& owner) {
  // The caller decides what absence means: a missing creator becomes the calling account, a
  // missing assignee stays empty.
  if (!record.has(field)) return std::nullopt;
  const nlohmann::json& value = record.raw(field);
  if (value == "you") return Person{owner.user_id, "", std::nullopt, false};
  if (value == "velto") return Person{std::nullopt, "Velto", std::nullopt, true};
  if (!value.is_object()) record.refuse(field, "must be you, velto or a person.");
  return person_object(dev::SeedRecord(value, record.where() + "." + field));
}

TaskDraft draft_from(const dev::SeedRecord& record, const Owner& owner) {
  TaskDraft d;
  Task& t = d.task;
  t.title = record.text("title");
  t.description = record.optional_text("description");
  t.state = record.text_or("state", "open");
  if (t.state != "open" && t.state != "done" && t.state != "dropped") record.refuse("state", "must be open, done or dropped.");
  t.priority = record.integer_or("priority", 0);
  if (t.priority < 0 || t.priority > 3) record.refuse("priority", "must be from 0 to 3.");
  t.category = record.optional_text("category");
  t.due_at = record.optional_time_ms("due_at");
  t.repeat = record.object_or_null("repeat");
  t.finished_at = record.optional_time_ms("finished_at");
  // Zero tells TaskStore::add to use the current time.
  t.created_at = record.optional_time_ms("created_at").value_or(0);
  t.creator = seeded_person(record, "creator", owner).value_or(Person{owner.user_id, "", std::nullopt, false});
  t.assignee = seeded_person(record, "assignee", owner);
  for (const auto& id : record.list_or_empty("waiting_on")) {
    if (!id.is_string() || !crypto::is_ulid(id.get<std::string>())) record.refuse("waiting_on", "must list task ids.");
    d.waiting_on.push_back(id.get<std::string>());
  }
  for (const dev::SeedRecord& step : record.records("steps")) d.steps.push_back(draft_from(step, owner));
  if (record.has("question")) {
    d.question = record.raw("question");
    if (!d.question.is_array() || d.question.empty()) record.refuse("question", "must be a list of form fields.");
  }
  return d;
}

// Waited-on tasks must already be this profile's; checked before anything is stored.
void check_waits(TaskStore& tasks, const Owner& owner, const TaskDraft& draft) {
  // Only tasks stored earlier can pass: drafts in the same request get their ids later, from the
  // store, so they can't wait on each other.
  for (const std::string& id : draft.waiting_on)
    if (!tasks.owns(owner, id)) throw http::bad_request("waiting_on names a task that is not yours: " + id);
  for (const TaskDraft& step : draft.steps) check_waits(tasks, owner, step);
}

// Stores the draft, then its steps depth first in the order given, which their positions follow.
// The task is moved out of the draft, so a draft can be stored only once.
nlohmann::json store(TaskStore& tasks, const Owner& owner, TaskDraft& draft) {
  Task stored = tasks.add(owner, std::move(draft.task), draft.waiting_on);
  if (!draft.question.is_null()) tasks.ask(stored.id, stored.creator, draft.question);
  for (TaskDraft& step : draft.steps) {
    step.task.parent_id = stored.id;
    store(tasks, owner, step);
  }
  // Read back so that the JSON includes the steps and the question just added; the task was stored
  // for this owner, so find returns it.
  return task_json(*tasks.find(owner, stored.id), Viewer{owner.user_id, owner.profile_id});
}

constexpr std::int64_t kBoardMax = 10000;

// A large board for the benchmark: `count` tasks of every kind the board shows, made the same
// way on every run. Every seventh has three steps (one done), every tenth is finished
// (alternately done and dismissed), every fifth is given to the agent; priorities, categories
// and the words in titles cycle, so searches and filters have a known share of the board.
void seed_board(TaskStore& tasks, const Owner& owner, std::int64_t count) {
  static const char* const kWords[] = {"Invoice",   "GST return", "Board meeting", "Call the plumber",
                                       "Renew",     "Pay rent",   "Book tickets",  "Review contract"};
  static const char* const kCategories[] = {"home", "work", "finance", nullptr};
  const std::int64_t now = storage::now_ms();
  // One change for the whole board; add opens its own inside it, so these calls nest.
  tasks.atomically([&] {
    for (std::int64_t i = 0; i < count; ++i) {
      Task t;
      t.title = std::string(kWords[i % 8]) + " " + std::to_string(i + 1);
      // Priority and category cycle together: priority 0 goes with home, 3 with no category.
      t.priority = i % 4;
      if (const char* category = kCategories[i % 4]) t.category = category;
      // Times are a minute apart and end a minute ago: with a count of 100, the first task is 100
      // minutes old.
      t.created_at = now - (count - i) * 60000;
      t.creator = Person{owner.user_id, "", std::nullopt, false};
      if (i % 5 == 1) t.assignee = Person{std::nullopt, "Velto", std::nullopt, true};
      // i = 9 and 29 are done, 19 and 39 dropped. No finish time is set, so add fills it in.
      if (i % 10 == 9) t.state = i % 20 == 9 ? "done" : "dropped";
      const Task stored = tasks.add(owner, t);
      // A count of 100 gives 15 tasks with steps, so 45 rows on top of the 100 asked for.
      if (i % 7 != 0) continue;
      for (int n = 0; n < 3; ++n) {
        Task step;
        step.title = "Step " + std::to_string(n + 1);
        step.parent_id = stored.id;
        step.creator = t.creator;
        step.state = n == 0 ? "done" : "open";
        tasks.add(owner, step);
      }
    }
  });
}

}  // namespace

void register_task_seed_routes(http::Router& router, app::ServiceContext& context) {
  const auth::AccessTokens& tokens = context.access_tokens;
  TaskStore& tasks = context.tasks;
  router.add("POST", "/dev/seed/tasks", [&tokens, &tasks](http::Request& request) {
    const Owner owner = dev::seeding_caller(request, tokens);
    const nlohmann::json body = dev::seed_body(request);
    std::vector<TaskDraft> drafts;
    for (const dev::SeedRecord& record : dev::seed_records(body, "tasks")) drafts.push_back(draft_from(record, owner));
    for (const TaskDraft& draft : drafts) check_waits(tasks, owner, draft);
    nlohmann::json out = nlohmann::json::array();
    for (TaskDraft& draft : drafts) out.push_back(store(tasks, owner, draft));
    return http::Response::envelope(out, 201);
  });
  router.add("POST", "/dev/seed/tasks/board", [&tokens, &tasks](http::Request& request) {
    const Owner owner = dev::seeding_caller(request, tokens);
    const nlohmann::json count = dev::seed_body(request).value("count", nlohmann::json());
    // The type test comes first, so a missing count, read as null, gets this 400 before any
    // conversion is tried. 10.0 is refused too, as it parses as a float.
    if (!count.is_number_integer() || count.get<std::int64_t>() < 1 || count.get<std::int64_t>() > kBoardMax)
      throw http::bad_request("count must be a whole number from 1 to 10000.");
    seed_board(tasks, owner, count.get<std::int64_t>());
    return http::Response::envelope({{"count", count}}, 201);
  });
}

}  // namespace velto::tasks
