#pragma once
// Scenario files: a trigger text and the exact events to play for it, with delays. Tests use
// them to make the agent say precisely what a fault needs: a malformed frame, an unknown
// event, "chunk_reset", each error code, a usage limit, a close with any code at any point.
//
//   { "trigger": "close 1013", "match": "exact" | "contains",
//     "events": [ { "delay_ms": 10, "event": { "type": "chunk", "content": "Hi" } },
//                 { "delay_ms": 10, "raw": "{not json" },
//                 { "delay_ms": 10, "close": 1013, "reason": "Try again later" } ] }
//
// A string value "$in:N" inside an event becomes the ISO time N seconds from now (for
// `resets_at`), and "$repeat:N:text" the text written N times (for very long tool outputs, at
// most 16 MiB). Files in the scenarios folder win over the built-in ones.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "agent/turn_plan.h"

namespace velto::agent {

struct Scenario {
  std::string name;  // the file name, or "built-in"
  std::string trigger;
  bool contains = false;
  nlohmann::json events;
};

// Reads one scenario; throws std::runtime_error naming what is wrong.
Scenario parse_scenario(const nlohmann::json& document, const std::string& name);
// The steps of a scenario, with "$in:N" values filled in for now.
std::vector<Step> scenario_steps(const Scenario& scenario);

class ScenarioLibrary {
 public:
  // Unreadable files are reported on stderr and skipped: one bad file never stops the service.
  explicit ScenarioLibrary(const std::filesystem::path& folder);

  const Scenario* match(const std::string& message) const;
  std::size_t size() const { return scenarios_.size(); }

 private:
  std::vector<Scenario> scenarios_;
};

}  // namespace velto::agent
