#pragma once
// A workflow as the service keeps it for one profile, and its wire form. The lists the
// agent builds (skills, triggers, setup slots…) are kept as the JSON they arrive in: the
// service stores and returns them; nothing here reads inside them.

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
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

nlohmann::json workflow_json(const Workflow& workflow);

}  // namespace velto::workflows
