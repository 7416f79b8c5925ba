#pragma once
// What the user chose for the agent's turns (the model settings and the reasoning budget of
// the agent settings), as the scripted agent reads it when it plans a turn.

#include <functional>
#include <string>

namespace velto::agent {

struct TurnPreferences {
  std::string model = "velto-local-1";
  std::string reasoning_budget;  // "" (platform setting), "off", or a number of tokens
};

using TurnPreferencesSource = std::function<TurnPreferences(const std::string& profile_id)>;

}  // namespace velto::agent
