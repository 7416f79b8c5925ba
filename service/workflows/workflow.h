#pragma once
// A workflow as the service keeps it for one profile, and its wire form. The lists the
// agent builds (skills, sops, tools, setup slots…) are kept as the JSON they arrive in; the
// triggers, steps and settings are checked on the way in (workflow_input.h).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velto::workflows {

struct NextRun {
  std::optional<std::int64_t> at;  // ms since the epoch
  std::string label;
};

struct Workflow {
  std::string id;
  std::string slug;
  std::string label;
  std::optional<std::string> description;
  std::string instructions;
  std::string category = "general";
  nlohmann::json skills = nlohmann::json::array();
  nlohmann::json sops = nlohmann::json::array();
  nlohmann::json tools = nlohmann::json::array();
  nlohmann::json triggers = nlohmann::json::array();
  bool is_active = false;
  bool is_system = false;  // provided by the service, never the user's to change
  bool editable = true;
  nlohmann::json tags = nlohmann::json::array();
  std::optional<std::int64_t> last_run_at;
  std::optional<NextRun> next_run;
  nlohmann::json needs_connections = nlohmann::json::array();
  nlohmann::json credentials = nlohmann::json::array();
  nlohmann::json ui = nullptr;  // { label, icon } on workflows that serve a page
  // What a run does, step by step (step_plan.h); empty: one agent step doing the instructions.
  nlohmann::json steps = nlohmann::json::array();
  // The per-workflow settings it declares ([{ key, label, type, default, … }]) and the values
  // the user chose ({ key: value }).
  nlohmann::json settings = nlohmann::json::array();
  nlohmann::json setting_values = nlohmann::json::object();
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

nlohmann::json workflow_json(const Workflow& workflow);

}  // namespace velto::workflows
