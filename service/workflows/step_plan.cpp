/*
 * Checks the steps of a workflow and converts them between JSON and PlannedStep. Steps from a
 * caller go through checked_steps, which returns them in the form plan_json writes; plan_from_json
 * reads that form back with the same read_step. A rule made stricter in read_step therefore also
 * applies to plans already stored. plan_of supplies a single step when a workflow has none, and
 * step_groups divides a plan into the sets of steps that belong together.
 */
#include "workflows/step_plan.h"

#include <set>

#include "workflows/input_error.h"
#include "workflows/suspend_form.h"

namespace velto::workflows {

namespace {

// The message in checked_steps spells out this number, so the two change together.
constexpr std::size_t kMaxSteps = 50;

bool is_step_id(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  // The unsigned type matters: isalnum is undefined for negative values, which a plain char can
  // hold for bytes outside ASCII.
  for (unsigned char c : id)
    if (!std::isalnum(c) && c != '_' && c != '-') return false;
  return true;
}

// Absent and null both count as empty text. The result refers into `step` or to the static empty
// value, so it must not outlive `step`.
const nlohmann::json& text_field(const nlohmann::json& step, const char* name, const std::string& where) {
  static const nlohmann::json kEmpty = "";
  if (!step.contains(name) || step[name].is_null()) return kEmpty;
  if (!step[name].is_string()) throw invalid_input(field_path(where, name) + " must be text.");
  return step[name];
}

// The fallback is returned without a range check. A value such as 2.0 or "2" is refused because it
// is not a JSON integer, and the range is tested as long long so that a large number is caught
// before it is narrowed to int.
int count_field(const nlohmann::json& step, const char* name, int fallback, int low, int high, const std::string& where) {
  if (!step.contains(name) || step[name].is_null()) return fallback;
  const nlohmann::json& value = step[name];
  if (!value.is_number_integer() || value.get<long long>() < low || value.get<long long>() > high)
    throw invalid_input(field_path(where, name) + " must be from " + std::to_string(low) + " to " +
                        std::to_string(high) + ".");
  return value.get<int>();
}

// Only the fields read here reach the result, so unknown keys are dropped when the plan is written
// again. The object check comes first because the helpers look up keys in `step`.
PlannedStep read_step(const nlohmann::json& step, const std::string& where) {
  if (!step.is_object()) throw invalid_input(where + " must be an object.");
  PlannedStep out;
  out.id = text_field(step, "id", where).get<std::string>();
  if (!is_step_id(out.id))
    throw invalid_input(where + ".id must be 1 to 64 letters, digits, hyphens or underscores.");
  out.label = text_field(step, "label", where).get<std::string>();
  if (out.label.size() > 200) throw invalid_input(where + ".label must be at most 200 characters.");
  out.kind = text_field(step, "kind", where).get<std::string>();
  if (out.kind.empty()) out.kind = "agent";
  if (out.kind != "agent" && out.kind != "form") throw invalid_input(where + ".kind must be agent or form.");
  out.instructions = text_field(step, "instructions", where).get<std::string>();
  out.group = text_field(step, "group", where).get<std::string>();
  out.max_attempts = count_field(step, "max_attempts", 1, 1, 5, where);
  out.fail_attempts = count_field(step, "fail_attempts", 0, 0, 5, where);
  if (out.kind == "form") {
    if (!out.group.empty()) throw invalid_input(where + " waits for a person, so it cannot run in a group.");
    // A missing form becomes null and is judged by version1_form_fault like any other value.
    out.form = step.value("form", nlohmann::json());
    if (auto fault = version1_form_fault(out.form)) throw invalid_input(where + ".form " + *fault + ".");
  } else if (step.contains("form") && !step["form"].is_null()) {
    throw invalid_input(where + ".form belongs only to form steps.");
  }
  return out;
}

}  // namespace

// Throws at the first fault, naming the step by its index, such as steps[2]. Null means no steps.
nlohmann::json checked_steps(const nlohmann::json& steps) {
  if (steps.is_null()) return nlohmann::json::array();
  if (!steps.is_array()) throw invalid_input("steps must be a list.");
  if (steps.size() > kMaxSteps) throw invalid_input("A workflow can have at most 50 steps.");
  std::set<std::string> ids;
  std::vector<PlannedStep> plan;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string where = "steps[" + std::to_string(i) + "]";
    PlannedStep step = read_step(steps[i], where);
    // Ids must be unique because other code looks steps up by them; run_detail, for one, keys its
    // labels by id, and a repeated id would overwrite a label.
    if (!ids.insert(step.id).second) throw invalid_input(where + ".id repeats \"" + step.id + "\".");
    plan.push_back(std::move(step));
  }
  return plan_json(plan);
}

// An empty or non-list value gives one step that carries the workflow's own instructions.
std::vector<PlannedStep> plan_of(const nlohmann::json& steps, const std::string& instructions) {
  if (steps.is_array() && !steps.empty()) return plan_from_json(steps);
  PlannedStep only;
  only.id = "agent1";
  only.label = "Do the work";
  only.instructions = instructions;
  return {only};
}

// Leaves out an empty group, a fail_attempts of 0 and the form of an agent step; read_step fills
// in the same defaults. Writing a form on an agent step would make read_step refuse it unless it
// was null.
nlohmann::json plan_json(const std::vector<PlannedStep>& plan) {
  nlohmann::json out = nlohmann::json::array();
  for (const PlannedStep& step : plan) {
    nlohmann::json entry = {{"id", step.id},
                            {"label", step.label},
                            {"kind", step.kind},
                            {"instructions", step.instructions},
                            {"max_attempts", step.max_attempts}};
    if (!step.group.empty()) entry["group"] = step.group;
    if (step.fail_attempts > 0) entry["fail_attempts"] = step.fail_attempts;
    if (step.kind == "form") entry["form"] = step.form;
    out.push_back(std::move(entry));
  }
  return out;
}

// Anything but a list gives an empty plan. Repeated ids are not looked for here, only in
// checked_steps.
std::vector<PlannedStep> plan_from_json(const nlohmann::json& stored) {
  std::vector<PlannedStep> plan;
  if (!stored.is_array()) return plan;
  for (std::size_t i = 0; i < stored.size(); ++i) plan.push_back(read_step(stored[i], "steps[" + std::to_string(i) + "]"));
  return plan;
}

// Only neighbours with the same group name are joined. Groups "", a, a, b, a give {0}, {1, 2},
// {3}, {4}: the last a starts anew. Step 0 always opens a group, so back() has one to add to.
std::vector<std::vector<std::size_t>> step_groups(const std::vector<PlannedStep>& plan) {
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < plan.size(); ++i) {
    if (!plan[i].group.empty() && i > 0 && plan[i - 1].group == plan[i].group) groups.back().push_back(i);
    else groups.push_back({i});
  }
  return groups;
}

}  // namespace velto::workflows
