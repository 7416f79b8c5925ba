/*
 * Reads a profile's settings by laying its stored JSON over the defaults, and saves a change as
 * one full record.
 */
#include "settings/agent_settings_store.h"

#include "settings/agent_settings_record.h"
#include "storage/timestamps.h"

namespace velto::settings {

nlohmann::json AgentSettingsStore::read(const std::string& profile_id) {
  nlohmann::json record = default_agent_settings();
  auto row = db_.prepare("SELECT record FROM agent_settings WHERE profile_id = ?");
  row.bind_all(profile_id);
  if (row.step()) {
    // With exceptions off, unreadable text parses to a discarded value, which is not an object, so
    // the defaults stand.
    const auto stored = nlohmann::json::parse(row.text(0), nullptr, false);
    if (stored.is_object())
      for (const auto& [field, value] : stored.items())
        if (record.contains(field)) record[field] = value;
  }
  return record;
}

nlohmann::json AgentSettingsStore::change(const std::string& user_id, const std::string& profile_id,
                                          const nlohmann::json& changes) {
  // A refused change throws here, before anything is written.
  const nlohmann::json record = with_changes(read(profile_id), changes);
  // When the profile already has a row, its user_id stays as first stored.
  db_.prepare(
         "INSERT INTO agent_settings (profile_id, user_id, record, updated_at) VALUES (?, ?, ?, ?) "
         "ON CONFLICT (profile_id) DO UPDATE SET record = excluded.record, updated_at = excluded.updated_at")
      .bind_all(profile_id, user_id, record.dump(), storage::now_ms())
      .run();
  return record;
}

}  // namespace velto::settings
