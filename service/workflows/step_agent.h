#pragma once
// The local agent's work on one agent step: what it streams while it works (thinking, tool
// calls on the user's own data, text) and what the step gives back, with the tokens it
// counts. Like the chat's scripted agent it reads the step's instructions for what to do:
//   "find …" / "search …" / "look for …"   searches the profile's notes and Vault files
//   "remember …" / "note …"                saves a note for the user
// anything else is answered in a short text.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "agent/workspace_data.h"
#include "workflows/step_plan.h"

namespace velto::workflows {

struct StepWork {
  std::vector<nlohmann::json> outputs;  // step-output payloads, in order
  nlohmann::json output;                // what the step gives back when it succeeds
  std::int64_t input_tokens = 0;
  std::int64_t cached_input_tokens = 0;
  std::int64_t output_tokens = 0;
  std::int64_t cost_micro_usd = 0;
};

class StepAgent {
 public:
  explicit StepAgent(agent::WorkspaceData& data) : data_(data) {}

  // Does the step's work now (tool calls touch the data at once); the engine streams the
  // outputs at its own pace.
  StepWork work(const vault::Owner& owner, const PlannedStep& step, const nlohmann::json& input);

 private:
  agent::WorkspaceData& data_;
  std::uint64_t calls_ = 0;
};

}  // namespace velto::workflows
