/*
 * Turns a job tree into JSON for one viewer and works out the role and facts that decide what that
 * viewer may do. node_json and visit_node both walk from the top down, carrying an Above value, so
 * a step's facts also depend on its ancestors and on the steps before it. The two walks must
 * update Above alike, or the `may` list shown would differ from what access_to reports. The public
 * functions start from an empty Above, so the tree they get must begin at the top-level task for
 * inherited facts to be complete.
 */
#include "tasks/task_view.h"

namespace velto::tasks {

namespace {

using nlohmann::json;

// What a job passes down to the steps under it.
struct Above {
  std::optional<Person> assigned_to;
  bool finished = false;
  // True when an earlier step beside this one, or beside one of its ancestors, still asks for an
  // unanswered payment.
  bool unpaid_before = false;
};

bool asks_unpaid(const TaskTree& t) {
  return !is_finished_state(t.task.state) && is_payment_question(t.question) && !t.answered;
}

bool unpaid_under(const TaskTree& t) {
  // A finished step hides its whole branch: an unanswered payment somewhere below it no longer
  // counts.
  for (const TaskTree& step : t.steps)
    if (!is_finished_state(step.task.state) && (asks_unpaid(step) || unpaid_under(step))) return true;
  return false;
}

NodeFacts facts_of(const TaskTree& t, const Above& above) {
  const Task& task = t.task;
  NodeFacts f;
  f.is_step = task.parent_id.has_value();
  f.finished = is_finished_state(task.state);
  f.finished_above = above.finished;
  for (const TaskTree& step : t.steps) f.open_steps = f.open_steps || !is_finished_state(step.task.state);
  f.unpaid_payment = asks_unpaid(t);
  // Holds for a finished task too, unlike unpaid_payment, which turns false once the task is
  // finished.
  f.paid_payment = is_payment_question(t.question) && t.answered;
  f.unpaid_before = above.unpaid_before;
  f.unpaid_inside = unpaid_under(t);
  f.open_question = t.question.is_array() && !t.question.empty() && !t.answered;
  f.assigned_to_velto = task.assignee && task.assignee->is_velto;
  // Looks at the task's own assignee only; one inherited from above leaves this false, though it
  // does count for the role.
  f.assigned_elsewhere = task.assignee && !task.assignee->is_velto && task.assignee->user_id != task.holder_user_id;
  return f;
}

// The nearest assignee wins: an unassigned step under a job assigned to P counts as P's, while a
// step with its own assignee keeps it and passes it on to the steps below.
std::optional<Person> assigned_to(const TaskTree& t, const Above& above) {
  return t.task.assignee ? t.task.assignee : above.assigned_to;
}

// The step's own view of what lies above the steps under it.
Above above_steps(const TaskTree& t, const Above& above) {
  return {assigned_to(t, above), above.finished || is_finished_state(t.task.state), above.unpaid_before};
}

json may_json(Role role, const NodeFacts& facts) {
  json may = json::array();
  for (std::string_view action : task_actions()) {
    // The action is a copy, so the new name lasts for this round only; it is both decided on and
    // shown to the client.
    if (action == "mark_task_done" && facts.is_step) action = "mark_step_done";
    const Decision d = decide(action, role, facts);
    may.push_back({{"action", action}, {"allowed", d.allowed}, {"because", d.because}});
  }
  return may;
}

json line_json(const Line& line, const std::string& viewer_id) {
  json out = {{"kind", line.kind},
              {"id", line.id},
              {"at", line.at},
              {"by", person_json(line.by, viewer_id)},
              {"by_you", !line.by.is_velto && line.by.user_id == viewer_id}};
  if (line.kind == "question") {
    out["fields"] = line.fields;
    if (line.body) out["body"] = *line.body;
  } else if (line.kind == "answer") {
    out["value"] = line.value;
  } else {
    // A line of any kind other than question or answer has a body key even without text, as null,
    // whereas a question leaves the key out.
    out["body"] = line.body ? json(*line.body) : json(nullptr);
    out["files"] = line.files;
    if (line.what) out["what"] = *line.what;
  }
  return out;
}

json node_json(const TaskTree& tree, const Viewer& viewer, const Above& above) {
  const Task& t = tree.task;
  const NodeFacts facts = facts_of(tree, above);
  const Role role = role_of(t, assigned_to(tree, above), viewer);

  json steps = json::array();
  std::int64_t steps_finished = 0;
  Above below = above_steps(tree, above);
  for (const TaskTree& step : tree.steps) {
    steps.push_back(node_json(step, viewer, below));
    if (is_finished_state(step.task.state)) ++steps_finished;
    // Comes after the step is rendered, so its own payment does not count as one before it. With
    // steps A, B and C where only A asks for an unpaid payment, A gets false while B and C get
    // true. A payment nested deeper inside A does not set it.
    below.unpaid_before = below.unpaid_before || asks_unpaid(step);
  }
  json waiting_on = json::array();
  for (const WaitedOn& other : tree.waiting_on)
    waiting_on.push_back({{"kind", "task"}, {"id", other.id}, {"title", other.title}, {"state", other.state}});

  const std::string& me = viewer.user_id;
  json roles = json::array();
  if (!t.creator.is_velto && t.creator.user_id == me) roles.push_back("creator");
  if (t.assignee && !t.assignee->is_velto && t.assignee->user_id == me) roles.push_back("assignee");
  json collaborators = json::array();
  for (const Person& person : tree.collaborators) {
    collaborators.push_back(person_json(person, me));
    if (person.user_id == me) roles.push_back("collaborator");
  }
  // A note someone kept for themselves is left out for everyone else, and the task says so.
  json conversation = json::array();
  bool withheld = false;
  for (const Line& line : tree.lines) {
    // An agent is refused such a line even when it acts for the account that wrote it.
    if (line.audience == "only_me" && (viewer.is_agent || line.by.user_id != me)) {
      withheld = true;
      continue;
    }
    conversation.push_back(line_json(line, me));
  }
  auto optional_text = [](const std::optional<std::string>& v) { return v ? json(*v) : json(nullptr); };
  auto optional_number = [](const std::optional<std::int64_t>& v) { return v ? json(*v) : json(nullptr); };
  return {
      {"id", t.id},
      {"title", t.title},
      {"description", optional_text(t.description)},
      {"state", t.state},
      {"priority", t.priority},
      {"category", optional_text(t.category)},
      {"due_at", optional_number(t.due_at)},
      {"repeat", t.repeat},
      {"creator", person_json(t.creator, me)},
      {"assignee", t.assignee ? person_json(*t.assignee, me) : json(nullptr)},
      {"parent_id", optional_text(t.parent_id)},
      {"steps", steps},
      {"steps_finished", steps_finished},
      {"finished_at", optional_number(t.finished_at)},
      {"created_at", t.created_at},
      {"may", may_json(role, facts)},
      {"conversation", conversation},
      {"waiting_on", waiting_on},
      {"collaborators", collaborators},
      {"roles", roles},
      {"question_withheld", false},
      {"answer_withheld", false},
      {"lines_withheld", withheld},
  };
}

// Finds `id` in the job and hands it to `visit` with what lies above it.
template <typename Visit>
bool visit_node(const TaskTree& tree, const std::string& id, const Above& above, Visit&& visit) {
  if (tree.task.id == id) {
    visit(tree, above);
    return true;
  }
  Above below = above_steps(tree, above);
  for (const TaskTree& step : tree.steps) {
    if (visit_node(step, id, below, visit)) return true;
    // Same update, at the same point, as in node_json; steps that come after the one sought never
    // affect its facts.
    below.unpaid_before = below.unpaid_before || asks_unpaid(step);
  }
  return false;
}

}  // namespace

json task_json(const TaskTree& tree, const Viewer& viewer) { return node_json(tree, viewer, Above{}); }

json task_json_in(const TaskTree& root, const std::string& id, const Viewer& viewer) {
  json out;
  // `out` stays null when no node has the id, since the visitor then never runs.
  visit_node(root, id, Above{}, [&](const TaskTree& node, const Above& above) { out = node_json(node, viewer, above); });
  return out;
}

NodeAccess access_to(const TaskTree& root, const std::string& id, const Viewer& viewer) {
  NodeAccess out;
  visit_node(root, id, Above{}, [&](const TaskTree& node, const Above& above) {
    // The node pointer refers into `root`, so the result must not outlive that tree or a change to
    // its steps.
    out = {&node, role_of(node.task, assigned_to(node, above), viewer), facts_of(node, above)};
  });
  return out;
}

}  // namespace velto::tasks
