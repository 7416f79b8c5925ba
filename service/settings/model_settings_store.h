#pragma once
// Which language model each profile's agent runs on (table agent_model_settings). The API
// key is sealed with the service's secrets key before it is stored and is never read back:
// callers learn only whether one is stored.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "crypto/secret_box.h"
#include "storage/database.h"

namespace velto::settings {

// The model a profile uses when it chose none.
inline constexpr const char* kDefaultProvider = "velto";
inline constexpr const char* kDefaultModel = "velto-local-1";

struct ModelChoice {
  std::string provider;
  std::string model;
  std::optional<std::string> base_url;
  std::optional<std::string> api_key;  // a new key to seal; nothing keeps the stored one
};

class ModelSettingsStore {
 public:
  ModelSettingsStore(storage::Database& db, const crypto::SecretBox& box) : db_(db), box_(box) {}

  // { provider, model, base_url, has_api_key, allow_selection, is_default, live_voice }
  nlohmann::json read(const std::string& profile_id);
  // The model id a turn of this profile runs on.
  std::string model_of(const std::string& profile_id);
  nlohmann::json save(const std::string& user_id, const std::string& profile_id, const ModelChoice& choice);
  // Back to the service's default; the stored key goes with it.
  nlohmann::json reset(const std::string& profile_id);

 private:
  storage::Database& db_;
  const crypto::SecretBox& box_;
};

// Reads a PUT body into a choice, refusing it with a 400 that names the field.
ModelChoice model_choice_from(const nlohmann::json& body);

}  // namespace velto::settings
