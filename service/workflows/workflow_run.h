#pragma once
// One run of a workflow and its wire form. Cost is kept in millionths of a dollar so sums
// stay exact; the wire carries dollars.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velto::workflows {

// "suspended" is the one status that waits for a person to answer.
bool is_run_status(const std::string& status);
inline constexpr const char* kRunWaitingForPerson = "suspended";

struct WorkflowRun {
  std::string id;
  std::string workflow_id;
  std::string status = "pending";
  std::string trigger = "manual";
  std::optional<std::string> error;
  nlohmann::json output = nullptr;
  nlohmann::json run_summary = nlohmann::json::array();  // [{ key, label, value }]
  std::int64_t total_cost_micro_usd = 0;
  std::int64_t total_input_tokens = 0;
  std::int64_t total_cached_input_tokens = 0;
  std::int64_t total_output_tokens = 0;
  std::int64_t created_at = 0;
  std::optional<std::int64_t> started_at;
  std::optional<std::int64_t> ended_at;
  std::int64_t updated_at = 0;
  nlohmann::json input = nullptr;  // what started it: the "Run now" input, the event, the webhook's body
  nlohmann::json plan = nlohmann::json::array();  // the workflow's steps when it started (step_plan.h)
};

// Runs that are finished for good; a suspended run is not, it waits for a person.
bool is_terminal_run_status(const std::string& status);

nlohmann::json run_json(const WorkflowRun& run);

}  // namespace velto::workflows
