#pragma once
// Each profile's agent settings (table agent_settings). A profile that never saved any reads
// as the defaults; fields added later read as their default on older records.

#include <nlohmann/json.hpp>
#include <string>

#include "storage/database.h"

namespace velto::settings {

class AgentSettingsStore {
 public:
  explicit AgentSettingsStore(storage::Database& db) : db_(db) {}

  nlohmann::json read(const std::string& profile_id);
  // Checks and applies `changes` (see with_changes) and returns the whole new record.
  nlohmann::json change(const std::string& user_id, const std::string& profile_id, const nlohmann::json& changes);

 private:
  storage::Database& db_;
};

}  // namespace velto::settings
