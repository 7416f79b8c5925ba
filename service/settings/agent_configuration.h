#pragma once
// The configuration a profile gives its agent: its agent settings and model settings, and
// what a turn should use of them. One member of ServiceApp; settings_routes.h serves them.

#include "agent/turn_preferences.h"
#include "crypto/secret_box.h"
#include "settings/agent_settings_store.h"
#include "settings/model_settings_store.h"
#include "storage/database.h"

namespace velto::settings {

class AgentConfiguration {
 public:
  AgentConfiguration(storage::Database& db, const crypto::SecretBox& box) : agent_settings(db), models(db, box) {}

  agent::TurnPreferences for_turn(const std::string& profile_id);

  AgentSettingsStore agent_settings;
  ModelSettingsStore models;
};

}  // namespace velto::settings
