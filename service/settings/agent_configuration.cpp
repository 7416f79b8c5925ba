/*
 * Combines a profile's model id with its stored reasoning budget for one turn.
 */
#include "settings/agent_configuration.h"

namespace velto::settings {

agent::TurnPreferences AgentConfiguration::for_turn(const std::string& profile_id) {
  return {models.model_of(profile_id), agent_settings.read(profile_id).value("reasoning_budget", "")};
}

}  // namespace velto::settings
