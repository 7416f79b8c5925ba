/*
 * Checks one act against the task it names, carries it out and answers with the job as the caller
 * now sees it. TaskActs::act finds the target and requires the action first, then edits a local
 * copy of the task, so a refusal while the body's fields are read leaves the store as it was.
 * Inside tasks_.atomically the change and the line it leaves in the conversation are written
 * together. The lambdas ahead of the branches share that copy, the holder and one clock reading.
 * Shares sit on the root of the job, whichever step is acted on.
 */
#include "tasks/task_acts.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/trimmed.h"
#include "storage/timestamps.h"
#include "tasks/task_fields.h"
#include "tasks/task_target.h"

namespace velto::tasks {

namespace {

using nlohmann::json;

constexpr std::size_t kReasonMax = 2000;
constexpr std::size_t kMessageMax = 10000;
constexpr std::size_t kFilesMax = 20;
constexpr std::size_t kStepsMax = 200;
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

http::HttpError bad(const std::string& message) { return http::bad_request(message); }

// Only the form of the id is checked here. Whether it names something the holder or viewer may use
// is up to the branch that asked for it.
std::string id_field(const json& value, const char* what) {
  if (!value.is_string() || !crypto::is_ulid(value.get<std::string>()))
    throw bad(std::string(what) + " must be a task or account id.");
  return value.get<std::string>();
}

// The result is a reference into `body`, so `body` has to outlive it.
const json& object_field(const json& body, const char* name) {
  if (!body.contains(name) || !body.at(name).is_object())
    throw bad(std::string("The act needs ") + name + " as an object.");
  return body.at(name);
}

// A list holding one task id, as set_waiting_on sends it.
std::string single_id(const json& list, const char* what) {
  if (!list.is_array() || list.size() != 1) throw bad(std::string(what) + " must be a list of one task id.");
  return id_field(list[0], what);
}

// The next due time of a repeating task: a whole number of days or calendar months on (the
// day of the month kept, or the month's last day when it has fewer).
std::int64_t next_due(std::int64_t from_ms, const json& repeat) {
  // Days are fixed spans of 24 hours: every_days 7 adds 604,800,000 ms.
  if (repeat.contains("every_days")) return from_ms + repeat["every_days"].get<std::int64_t>() * kDayMs;
  using namespace std::chrono;
  // The time is split into a UTC calendar day and the time within that day, so the months move
  // only the day and the hour is put back at the end.
  const sys_time<milliseconds> at{milliseconds(from_ms)};
  const sys_days day = floor<days>(at);
  year_month_day ymd{day};
  ymd += months(repeat["every_months"].get<int>());
  // Adding months carries the year but can land on a day that does not exist: 31 January plus one
  // month gives 31 February, which becomes 28 or 29 February.
  if (!ymd.ok()) ymd = ymd.year() / ymd.month() / last;
  return (sys_days(ymd) + (at - day)).time_since_epoch().count();
}

// There is no user id on this person, so code that compares or collects account ids has to allow
// for an empty one.
Person velto_person() { return Person{std::nullopt, "Velto", std::nullopt, true}; }

}  // namespace

json TaskActs::act(const Viewer& viewer, const std::string& job_id, const json& body) const {
  if (!body.is_object()) throw bad("The request body must be a JSON object.");
  // A missing key reads as a null json, so the one is_string test below refuses both an absent
  // action and one of the wrong type.
  const json action_value = body.value("action", json());
  if (!action_value.is_string() || !is_task_action(action_value.get<std::string>()))
    throw bad("The action must be one of the task actions, such as mark_task_done.");
  std::string action = action_value.get<std::string>();
  // One action under two names: the board says which fits, either is accepted.
  if (action == "mark_step_done") action = "mark_task_done";
  std::string node_id;
  if (const json task = body.value("task", json()); !task.is_null()) node_id = id_field(task, "The task");

  Target target;
  find_target(tasks_, viewer, job_id, node_id, false, target);
  require(target, action);

  // The holder can be someone other than the viewer, as when an assignee acts. Ownership checks,
  // new copies and connections go by the holder, while the lines written go by `me`.
  const Owner holder = target.holder();
  const std::string root_id = target.job.task.id;
  // A copy: edits to it reach the store only through tasks_.save, and target.tree() keeps showing
  // the job as it was before the act.
  Task task = target.task();
  const Person me = viewer.is_agent ? velto_person() : people_.person(viewer.user_id);
  // Read once, so a task and the steps closed with it carry the same finish time.
  const std::int64_t now = storage::now_ms();
  // Call this inside tasks_.atomically, next to the change it reports, so that neither is stored
  // without the other.
  auto update = [&](const std::string& what, std::optional<std::string> text = std::nullopt) {
    Line line;
    line.task_id = task.id;
    line.kind = "update";
    line.by = me;
    line.what = what;
    line.body = std::move(text);
    tasks_.add_line(std::move(line));
  };
  // Takes the task as an argument because finish_with_steps closes steps with it too, not just the
  // task acted on.
  auto finish = [&](Task& t) {
    t.state = "done";
    t.finished_at = now;
    tasks_.save(t);
  };
  // A repeating task that is done makes its next one: the same task and steps (asking the same
  // questions), open, due one period later, on the same board and shared with the same people.
  auto repeat = [&]() {
    if (task.repeat.is_null()) return;
    // A std::function rather than a plain lambda because it calls itself for the steps, passing
    // the id of the copy just made as their parent.
    const std::function<void(const TaskTree&, const std::optional<std::string>&)> copy =
        [&](const TaskTree& from, const std::optional<std::string>& parent) {
          Task next = from.task;
          next.parent_id = parent;
          next.state = "open";
          next.finished_at.reset();
          next.created_at = 0;
          // Counted from the old due date, not from the day it was done, so finishing late does
          // not shift the rhythm: due 1 March, every 7 days, done on 3 March gives 8 March. With
          // no due date the count starts now.
          if (from.task.id == task.id) next.due_at = next_due(task.due_at.value_or(now), task.repeat);
          // Each copy is stored before its question, shares and steps, which all need its new id.
          const Task made = tasks_.add(holder, next);
          if (!from.question.is_null()) tasks_.ask(made.id, from.task.creator, from.question);
          // Only a copy without a parent starts a job of its own and needs the shares. A repeated
          // step goes back under the same parent, in a job that has them already.
          if (!parent)
            for (const Share& share : tasks_.shares(root_id)) tasks_.share(made.id, share);
          for (const TaskTree& step : from.steps)
            if (step.task.state != "dropped") copy(step, made.id);
        };
    // The tree dates from before the act, so steps dropped earlier are left out, while finished
    // ones come back open.
    copy(target.tree(), task.parent_id);
  };
  // Everyone assigned a task of the job has it shared with them (a step moved in from another
  // task brings its assignee along, who must still be connected); whoever holds no task of it
  // any more loses that share.
  auto refresh_assignee_shares = [&]() {
    // The job is read again because the tree in `target` is from before the change. Callers
    // therefore save or place steps first, then call this.
    const std::optional<TaskTree> job = tasks_.find_job(holder, root_id, false);
    std::set<std::string> holding;
    const std::function<void(const TaskTree&)> collect = [&](const TaskTree& t) {
      if (t.task.assignee && t.task.assignee->user_id && !t.task.assignee->is_velto) holding.insert(*t.task.assignee->user_id);
      for (const TaskTree& step : t.steps) collect(step);
    };
    if (job) collect(*job);
    const std::vector<Share> shares = tasks_.shares(root_id);
    // Collaborator shares are left alone here: only a share with the assignee role depends on
    // holding a task.
    for (const Share& share : shares)
      if (share.role == "assignee" && !holding.count(share.user_id)) tasks_.unshare(root_id, share.user_id);
    for (const std::string& user : holding)
      if (std::none_of(shares.begin(), shares.end(), [&](const Share& s) { return s.user_id == user; }))
        tasks_.share(root_id, people_.connected(holder, user, "assignee"));
  };

  // The `repeat` lambda runs in the same unit as the finish, so a repeating task is not closed
  // without its next one being made.
  if (action == "mark_task_done") {
    tasks_.atomically([&] {
      finish(task);
      update("done");
      repeat();
    });
  } else if (action == "finish_with_steps") {
    tasks_.atomically([&] {
      const std::function<void(const TaskTree&)> close = [&](const TaskTree& t) {
        for (const TaskTree& step : t.steps) {
          // The walk goes down before looking at the step's own state, so an open step under a
          // finished one is closed as well. Steps already done or dropped keep their state and
          // finish time.
          close(step);
          if (!is_finished_state(step.task.state)) {
            Task s = step.task;
            finish(s);
          }
        }
      };
      close(target.tree());
      finish(task);
      update("done");
      repeat();
    });
  } else if (action == "dismiss") {
    std::optional<std::string> reason;
    if (const json text = body.value("body", json()); !text.is_null()) {
      if (!text.is_string() || text.get<std::string>().size() > kReasonMax)
        throw bad("The reason must be text of at most 2000 characters.");
      // A reason of nothing but spaces counts as none, and the update line then has no body.
      if (!http::trimmed(text.get<std::string>()).empty()) reason = http::trimmed(text.get<std::string>());
    }
    tasks_.atomically([&] {
      task.state = "dropped";
      task.finished_at = now;
      tasks_.save(task);
      update("dropped", reason);
    });
  } else if (action == "reopen") {
    tasks_.atomically([&] {
      task.state = "open";
      // The finish time goes together with the state, since an open task has none. Steps under the
      // task are not touched.
      task.finished_at.reset();
      tasks_.save(task);
      update("reopened");
    });
  } else if (action == "answer_a_step") {
    const json& answer = object_field(body, "answer");
    // A missing version reads as null, which is not 1, so it is refused too.
    if (answer.value("version", json()) != 1) throw bad("The answer must be version 1.");
    const json& fields = object_field(answer, "fields");
    for (const json& field : target.tree().question) {
      const std::string key = field.value("key", field.value("id", std::string()));
      // A payment field is passed over even when required, because the act of answering stands for
      // the payment and carries no value for it.
      if (field.value("type", "") == "payment" || !field.value("required", false)) continue;
      const json value = fields.value(key, json());
      // Only null, a missing key or a blank string counts as unanswered. A false or a 0 is a real
      // answer and passes.
      if (value.is_null() || (value.is_string() && http::trimmed(value.get<std::string>()).empty()))
        throw bad(field.value("label", key) + " is required.");
    }
    if (answer.contains("message") && !answer["message"].is_string()) throw bad("The answer's message must be text.");
    const bool pays = is_payment_question(target.tree().question);
    tasks_.atomically([&] {
      Line line;
      line.task_id = task.id;
      line.kind = "answer";
      line.by = me;
      line.value = answer;
      tasks_.add_line(std::move(line));
      update("answered");
      // An answer to any other kind of question leaves the step's state as it was.
      if (pays) finish(task);  // paying finishes the step
    });
  } else if (action == "edit_title_description") {
    const json& fields = object_field(body, "fields");
    // Every field is checked before any is kept; the update line names what changed.
    std::string what;
    // Builds the text of the update line: changing the title and the priority gives "title,
    // priority".
    auto changed = [&what](const char* name) { what += (what.empty() ? "" : ", ") + std::string(name); };
    // Being present is what marks a field as changed, so null has a meaning: it clears the
    // description or the category, while a null title or priority is refused.
    if (fields.contains("title")) task.title = title_field(fields["title"], "A task"), changed("title");
    if (fields.contains("description")) task.description = description_field(fields["description"]), changed("description");
    if (fields.contains("category")) task.category = category_field(fields["category"]), changed("category");
    if (fields.contains("priority")) task.priority = priority_field(fields["priority"]), changed("priority");
    if (what.empty()) throw bad("Say what to change: title, description, category or priority.");
    tasks_.atomically([&] {
      tasks_.save(task);
      update("edited", what);
    });
  } else if (action == "edit_due_date") {
    const json& fields = object_field(body, "fields");
    if (!fields.contains("due_at") && !fields.contains("repeat")) throw bad("Say what to change: due_at or repeat.");
    // Null clears either one. Once `repeat` is null, finishing the task makes no next one.
    if (fields.contains("due_at")) task.due_at = due_field(fields["due_at"]);
    if (fields.contains("repeat")) task.repeat = repeat_field(fields["repeat"]);
    tasks_.atomically([&] {
      tasks_.save(task);
      update("edited", "due date");
    });
  } else if (action == "edit_amount") {
    // A missing amount arrives as null, which amount_field refuses.
    const std::int64_t amount = amount_field(object_field(body, "fields").value("amount", json()));
    json question = target.tree().question;
    for (json& field : question)
      if (field.value("type", "") == "payment") field["amount"] = amount;
    tasks_.atomically([&] {
      tasks_.set_question(task.id, question);
      update("edited", "amount");
    });
  } else if (action == "assign") {
    const std::string user = id_field(body.value("user", json()), "The user");
    if (user == holder.user_id) throw bad("To take it back yourself, use take_back.");
    const Share share = people_.connected(holder, user, "assignee");
    tasks_.atomically([&] {
      // The save and the share come before refresh_assignee_shares, which reads both back. It then
      // drops the previous assignee's share, unless that person still holds another task of the
      // job.
      task.assignee = share.person;
      tasks_.save(task);
      tasks_.share(root_id, share);
      refresh_assignee_shares();
      update("handed_over");
    });
  } else if (action == "take_back" || action == "assign_to_velto") {
    tasks_.atomically([&] {
      if (action == "assign_to_velto") task.assignee = velto_person();
      else if (task.creator.user_id == holder.user_id) task.assignee.reset();
      else task.assignee = people_.person(holder.user_id);
      tasks_.save(task);
      refresh_assignee_shares();
      update(action == "take_back" ? "taken_back" : "handed_over");
    });
    // Called after the unit has ended, so the agent is told about a change that is already stored.
    // With no callback set, nothing is called.
    if (action == "assign_to_velto" && given_to_agent_) given_to_agent_(holder, root_id, task.id);
  } else if (action == "manage_collaborators") {
    const std::vector<Share> on = tasks_.shares(root_id);
    // Any other value of `change`, or none, is read as adding someone.
    if (body.value("change", json()) == "remove") {
      const std::string person = id_field(body.value("person", json()), "The person");
      const bool listed = std::any_of(on.begin(), on.end(), [&](const Share& s) {
        // The role is matched as well as the person, so an assignee cannot be taken off this way
        // and gets the same 404 as a stranger.
        return s.user_id == person && s.role == "collaborator";
      });
      if (!listed) throw http::not_found("That person is not a collaborator on this task.");
      tasks_.atomically([&] {
        tasks_.unshare(root_id, person);
        update("collaborator");
      });
    } else {
      const std::string user = id_field(body.value("user", json()), "The user");
      if (user == holder.user_id) throw bad("This task is yours already.");
      const Share share = people_.connected(holder, user, "collaborator");
      // A share in any role counts, so adding someone who is already the assignee is refused
      // rather than changing their role.
      if (std::any_of(on.begin(), on.end(), [&](const Share& s) { return s.user_id == user; }))
        throw http::HttpError(409, "ALREADY_ON_TASK", share.person.name + " is on this task already.");
      tasks_.atomically([&] {
        tasks_.share(root_id, share);
        update("collaborator");
      });
    }
  } else if (action == "set_waiting_on") {
    const bool adding = body.contains("add");
    // The two flags are equal when both keys are sent or neither is, and both cases are refused.
    if (adding == body.contains("remove")) throw bad("Send either add or remove.");
    const std::string other = single_id(body[adding ? "add" : "remove"], "The task to wait on");
    if (adding) {
      if (!tasks_.owns(holder, other)) throw http::not_found("There is no such task to wait on.");
      // The test runs both ways round to catch a job above the task as well as a step below it.
      // Removing a wait needs none of these checks.
      if (tasks_.is_within(other, task.id) || tasks_.is_within(task.id, other))
        throw bad("A task cannot wait on itself, its own steps or a job it is part of.");
    }
    tasks_.atomically([&] {
      if (adding) tasks_.add_wait(task.id, other);
      else tasks_.remove_wait(task.id, other);
      update("waiting_on");
    });
  } else if (action == "change_steps") {
    const json list = body.value("add", json());
    if (!list.is_array() || list.size() > kStepsMax) throw bad("The steps must be a list of at most 200 task ids.");
    std::vector<std::string> order;
    for (const json& entry : list) {
      const std::string id = id_field(entry, "Each step");
      if (std::find(order.begin(), order.end(), id) != order.end()) throw bad("A step is listed twice.");
      if (!tasks_.owns(holder, id)) throw http::not_found("There is no such task to make a step.");
      // Putting a task under itself or under one of its own steps would make a loop.
      if (tasks_.is_within(task.id, id)) throw bad("A task cannot be a step of itself or of its own steps.");
      order.push_back(id);
    }
    tasks_.atomically([&] {
      tasks_.place_steps(task.id, order);
      // Moving steps in or out can change who holds a task of this job, so the shares are worked
      // out again once the steps are placed.
      refresh_assignee_shares();
      update("steps_changed");
    });
  } else if (action == "write_messages") {
    const json text = body.value("body", json());
    if (!text.is_string() || text.get<std::string>().size() > kMessageMax)
      throw bad("The message must be text of at most 10000 characters.");
    const std::string message = http::trimmed(text.get<std::string>());
    const json audience = body.value("audience", json("everyone"));
    if (audience != "everyone" && audience != "only_me") throw bad("The audience must be only_me or everyone.");
    json files = json::array();
    const json ids = body.value("files", json::array());
    if (!ids.is_array() || ids.size() > kFilesMax) throw bad("Files must be a list of at most 20 Vault items.");
    for (const json& id : ids) {
      // Looked up in the viewer's own Vault, not the holder's, so people attach only what is
      // theirs. An entry that is not a string ends in the same 404 as an unknown id.
      const auto item = id.is_string() ? files_.find(vault::Owner{viewer.user_id, viewer.profile_id}, id.get<std::string>())
                                       : std::nullopt;
      if (!item || (item->kind != "file" && item->kind != "note"))
        throw http::not_found("A file you attached is not in your Vault.");
      // The name is copied into the line next to the id, so the message can show it without
      // another lookup.
      files.push_back({{"id", item->id}, {"name", item->name}});
    }
    // Files alone are enough for a message; only one with neither text nor files is refused.
    if (message.empty() && files.empty()) throw bad("Write a message first.");
    // There is no update line here, since the message is itself the line in the conversation.
    tasks_.atomically([&] {
      Line line;
      line.task_id = task.id;
      line.kind = "message";
      line.by = me;
      line.audience = audience.get<std::string>();
      line.body = message;
      line.files = files;
      tasks_.add_line(std::move(line));
    });
  }
  // Read back as the viewer rather than the holder, so the answer holds what the viewer can still
  // see after the change.
  const std::optional<TaskTree> job = tasks_.find_job(Owner{viewer.user_id, viewer.profile_id}, root_id, true);
  // The caller may have handed the whole job away; it then answers with the task as it was.
  return job ? task_json(*job, viewer) : json(nullptr);
}

}  // namespace velto::tasks
