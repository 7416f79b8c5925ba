#pragma once
// What a run does: the workflow's steps in order. Each step is an agent step (the local agent
// works on the step's instructions) or a form step (the run waits for a person to fill in a
// version-1 form). Consecutive steps that name the same `group` run side by side; a step may
// be tried up to `max_attempts` times. `fail_attempts` makes the local agent fail that many
// first attempts of the step's first pass, so that retries (automatic, and a person's "Retry
// this step") can be seen and tested.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velto::workflows {

struct PlannedStep {
  std::string id;
  std::string label;
  std::string kind = "agent";  // "agent" or "form"
  std::string instructions;
  std::string group;  // empty: runs alone
  int max_attempts = 1;
  int fail_attempts = 0;
  nlohmann::json form = nullptr;  // the version-1 form of a form step
};

// The steps as stored with a workflow, checked: a 400 naming the first wrong field
// ("steps[2].max_attempts must be from 1 to 5.").
nlohmann::json checked_steps(const nlohmann::json& steps);

// The steps a run of this workflow takes: its own, or one agent step doing the instructions.
std::vector<PlannedStep> plan_of(const nlohmann::json& steps, const std::string& instructions);
nlohmann::json plan_json(const std::vector<PlannedStep>& plan);
std::vector<PlannedStep> plan_from_json(const nlohmann::json& stored);

// Steps that start together: consecutive steps of one group, or a step alone. Indexes into
// the plan.
std::vector<std::vector<std::size_t>> step_groups(const std::vector<PlannedStep>& plan);

}  // namespace velto::workflows
