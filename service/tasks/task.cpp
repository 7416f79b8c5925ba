#include "tasks/task.h"

#include <array>
#include <string_view>

namespace velto::tasks {

namespace {

// What the owner may do with the task. Finished tasks only reopen; a task whose steps are
// still open is finished through "finish_with_steps" rather than marked done by itself.
nlohmann::json may_json(const TaskTree& tree) {
  const bool finished = is_finished_state(tree.task.state);
  bool open_steps = false;
  for (const TaskTree& step : tree.steps) open_steps = open_steps || !is_finished_state(step.task.state);
  constexpr std::array<std::string_view, 6> kEditing = {"dismiss",       "edit_title_description", "edit_due_date",
                                                        "set_waiting_on", "change_steps",           "write_messages"};
  nlohmann::json may = nlohmann::json::array();
  auto entry = [&may](std::string_view action, bool allowed, nlohmann::json because) {
    may.push_back({{"action", action}, {"allowed", allowed}, {"because", std::move(because)}});
  };
  const nlohmann::json none = nlohmann::json::array();
  const nlohmann::json is_finished = nlohmann::json::array({"Finished"});
  entry(tree.task.parent_id ? "mark_step_done" : "mark_task_done", !finished && !open_steps,
        finished ? is_finished : open_steps ? nlohmann::json::array({"OpenSteps"}) : none);
  entry("finish_with_steps", !finished && open_steps, finished ? is_finished : none);
  for (std::string_view action : kEditing) entry(action, !finished, finished ? is_finished : none);
  entry("reopen", finished, none);
  return may;
}

nlohmann::json optional_text(const std::optional<std::string>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

nlohmann::json optional_number(const std::optional<std::int64_t>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

bool is_finished_state(const std::string& state) { return state == "done" || state == "dropped"; }

nlohmann::json person_json(const Person& person, const std::string& viewer_id) {
  return {{"id", optional_text(person.user_id)},
          {"name", person.name},
          {"image", optional_text(person.image)},
          {"is_you", !person.is_velto && person.user_id == viewer_id},
          {"is_velto", person.is_velto}};
}

nlohmann::json task_json(const TaskTree& tree, const std::string& viewer_id) {
  const Task& t = tree.task;
  nlohmann::json steps = nlohmann::json::array();
  std::int64_t steps_finished = 0;
  for (const TaskTree& step : tree.steps) {
    steps.push_back(task_json(step, viewer_id));
    if (is_finished_state(step.task.state)) ++steps_finished;
  }
  nlohmann::json waiting_on = nlohmann::json::array();
  for (const WaitedOn& other : tree.waiting_on)
    waiting_on.push_back({{"kind", "task"}, {"id", other.id}, {"title", other.title}, {"state", other.state}});
  nlohmann::json roles = nlohmann::json::array();
  if (!t.creator.is_velto && t.creator.user_id == viewer_id) roles.push_back("creator");
  if (t.assignee && !t.assignee->is_velto && t.assignee->user_id == viewer_id) roles.push_back("assignee");
  nlohmann::json collaborators = nlohmann::json::array();
  return {
      {"id", t.id},
      {"title", t.title},
      {"description", optional_text(t.description)},
      {"state", t.state},
      {"priority", t.priority},
      {"category", optional_text(t.category)},
      {"due_at", optional_number(t.due_at)},
      {"repeat", t.repeat},
      {"creator", person_json(t.creator, viewer_id)},
      {"assignee", t.assignee ? person_json(*t.assignee, viewer_id) : nlohmann::json(nullptr)},
      {"parent_id", optional_text(t.parent_id)},
      {"steps", steps},
      {"steps_finished", steps_finished},
      {"finished_at", optional_number(t.finished_at)},
      {"created_at", t.created_at},
      {"may", may_json(tree)},
      {"conversation", nlohmann::json::array()},
      {"waiting_on", waiting_on},
      {"collaborators", collaborators},
      {"roles", roles},
      {"question_withheld", false},
      {"answer_withheld", false},
      {"lines_withheld", false},
  };
}

}  // namespace velto::tasks
