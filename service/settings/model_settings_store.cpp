/*
 * Checks, stores and reports the language model a profile has chosen. A request body first goes
 * through model_choice_from, which either returns a cleaned ModelChoice or throws; save then seals
 * a new key and writes the row. A profile without a row has the default, so reset only deletes,
 * and read and model_of fall back to the same constants.
 */
#include "settings/model_settings_store.h"

#include <glib.h>

#include <algorithm>

#include "http/http_error.h"
#include "storage/timestamps.h"

namespace velto::settings {

namespace {

using nlohmann::json;

// Counted on the bytes as sent, before trimming.
constexpr std::size_t kMaxKeyBytes = 4096;

[[noreturn]] void refuse(const std::string& message) { throw http::bad_request(message, "INVALID_MODEL_SETTINGS"); }

// Once begin is found the text has a non-blank character, so the second search cannot fail. For "
// ab " begin is 1 and the last is 2, giving length 2.
std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// The bytes are taken as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be negative
// and count as control characters.
bool has_control_or_space(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

// Must keep the same keys as the record built in read, since callers get either one.
json default_record() {
  return {{"provider", kDefaultProvider}, {"model", kDefaultModel}, {"base_url", nullptr},
          {"has_api_key", false},         {"allow_selection", true}, {"is_default", true},
          {"live_voice", false}};
}

}  // namespace

ModelChoice model_choice_from(const json& body) {
  // Has to come first, because value() throws the library's own error on anything but an object.
  if (!body.is_object()) refuse("Send the model settings as a JSON object.");
  ModelChoice choice;
  const json provider = body.value("provider", json());
  // A missing provider arrives here as null and is refused too. The default provider is not in the
  // list; reset is the way back to it.
  if (!provider.is_string() ||
      (provider != "openrouter" && provider != "anthropic" && provider != "openai" && provider != "custom"))
    refuse("Choose a provider: openrouter, anthropic, openai or custom.");
  choice.provider = provider.get<std::string>();

  const json model = body.value("model", json());
  if (!model.is_string() || trimmed(model.get<std::string>()).empty()) refuse("Choose a model.");
  choice.model = trimmed(model.get<std::string>());
  if (choice.model.size() > 200 || has_control_or_space(choice.model)) refuse("That model id is not valid.");

  const json base_url = body.value("base_url", json());
  if (!base_url.is_null()) {
    if (!base_url.is_string()) refuse("The base URL must be text.");
    const std::string url = trimmed(base_url.get<std::string>());
    // A blank URL counts as none, so the check for "custom" below refuses it as well.
    if (!url.empty()) {
      const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
      if (!web || url.size() > 2000 || has_control_or_space(url))
        refuse("The base URL must be an http:// or https:// address.");
      choice.base_url = url;
    }
  }
  if (choice.provider == "custom" && !choice.base_url) refuse("Enter the API base URL for your provider.");

  const json payload = body.value("payload", json());
  if (!payload.is_null()) {
    const std::string message = "The API key must be sent as a list of byte values.";
    // Null or a missing payload means no new key, but an empty list is an error.
    if (!payload.is_array() || payload.empty() || payload.size() > kMaxKeyBytes) refuse(message);
    std::string key;
    key.reserve(payload.size());
    for (const json& byte : payload) {
      // Numbers such as 104.0 are refused as well, since only integers pass. [104, 105] becomes
      // "hi".
      if (!byte.is_number_integer() || byte.get<long long>() < 0 || byte.get<long long>() > 255) refuse(message);
      key.push_back(static_cast<char>(byte.get<int>()));
    }
    // Sealed keys must be text, so the bytes are checked as UTF-8 before trimming.
    if (!g_utf8_validate(key.data(), static_cast<gssize>(key.size()), nullptr) || trimmed(key).empty()) refuse("Enter an API key.");
    choice.api_key = trimmed(key);
  }
  return choice;
}

json ModelSettingsStore::read(const std::string& profile_id) {
  // Asks only whether a sealed key exists, so the sealed text never leaves the database here.
  auto row = db_.prepare(
      "SELECT provider, model, base_url, sealed_api_key IS NOT NULL FROM agent_model_settings WHERE profile_id = ?");
  row.bind_all(profile_id);
  if (!row.step()) return default_record();
  const auto base_url = row.optional_text(2);
  return {{"provider", row.text(0)},
          {"model", row.text(1)},
          {"base_url", base_url ? json(*base_url) : json()},
          {"has_api_key", row.integer(3) != 0},
          {"allow_selection", true},
          {"is_default", false},
          {"live_voice", false}};
}

std::string ModelSettingsStore::model_of(const std::string& profile_id) {
  auto row = db_.prepare("SELECT model FROM agent_model_settings WHERE profile_id = ?");
  row.bind_all(profile_id);
  return row.step() ? row.text(0) : kDefaultModel;
}

json ModelSettingsStore::save(const std::string& user_id, const std::string& profile_id, const ModelChoice& choice) {
  // Without a new key the stored one stays (switching models must not forget it).
  const std::optional<std::string> sealed = choice.api_key ? std::optional(box_.seal(*choice.api_key)) : std::nullopt;
  // On a conflict COALESCE takes the new sealed key, or the stored one when the new value is NULL.
  // The base URL has no such fallback: leaving it out clears it. user_id is written only on
  // insert.
  db_.prepare(
         "INSERT INTO agent_model_settings (profile_id, user_id, provider, model, base_url, sealed_api_key, updated_at) "
         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (profile_id) DO UPDATE SET provider = excluded.provider, "
         "model = excluded.model, base_url = excluded.base_url, "
         "sealed_api_key = COALESCE(excluded.sealed_api_key, agent_model_settings.sealed_api_key), "
         "updated_at = excluded.updated_at")
      .bind_all(profile_id, user_id, choice.provider, choice.model, choice.base_url, sealed, storage::now_ms())
      .run();
  // Read back rather than built from the choice, so has_api_key also reflects a key that was kept.
  return read(profile_id);
}

json ModelSettingsStore::reset(const std::string& profile_id) {
  db_.prepare("DELETE FROM agent_model_settings WHERE profile_id = ?").bind_all(profile_id).run();
  return default_record();
}

}  // namespace velto::settings
