#pragma once
// The configuration a profile gives its agent: the agent settings and the model settings
// (/v1/agent/settings, /v1/agent/llm), what the agent is told about the user on every reply
// (/v1/context/boot), the model list the model switcher offers (/models/api/v1/models), and
// what a turn should use. One member of ServiceApp.

#include "agent/turn_preferences.h"
#include "auth/profile_store.h"
#include "crypto/secret_box.h"
#include "http/router.h"
#include "settings/agent_settings_store.h"
#include "settings/model_settings_store.h"
#include "storage/database.h"

namespace velto::settings {

class AgentConfiguration {
 public:
  AgentConfiguration(storage::Database& db, const crypto::SecretBox& box, auth::ProfileStore& profiles)
      : agent_settings(db), models(db, box), db_(db), profiles_(profiles) {}

  void register_routes(http::Router& router);
  agent::TurnPreferences for_turn(const std::string& profile_id);

  AgentSettingsStore agent_settings;
  ModelSettingsStore models;

 private:
  storage::Database& db_;
  auth::ProfileStore& profiles_;
};

}  // namespace velto::settings
