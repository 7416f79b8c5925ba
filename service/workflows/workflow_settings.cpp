/*
 * Checks the settings a workflow declares and applies a person's picks to its stored values. Both
 * entry points share one test of a value against its declaration: the first uses it for defaults,
 * the second for new values. Applying changes reads the declarations without checking their shape,
 * so they must have passed checked_setting_declarations before.
 */
#include "workflows/workflow_settings.h"

#include <cmath>
#include <set>

#include "workflows/input_error.h"

namespace velto::workflows {

namespace {

// The result points into settings, so it holds only while that array lives and is not changed;
// null means the key is not declared.
const nlohmann::json* declaration(const nlohmann::json& settings, const std::string& key) {
  for (const auto& setting : settings)
    if (setting["key"] == key) return &setting;
  return nullptr;
}

// The reason is often written before the test is made, so it can be filled in even on success;
// read it only when the result is false. A type that is not named here is handled as a choice, so
// a new type needs its own branch.
bool fits(const nlohmann::json& setting, const nlohmann::json& value, std::string& why) {
  const std::string type = setting["type"];
  const std::string label = setting.value("label", setting["key"].get<std::string>());
  if (type == "toggle") {
    why = label + " must be on or off.";
    return value.is_boolean();
  }
  if (type == "text") {
    why = label + " must be text.";
    return value.is_string();
  }
  if (type == "number") {
    why = label + " must be a number";
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
      why += ".";
      return false;
    }
    const double number = value.get<double>();
    // An absent or null bound sets no limit, and both ends are included: with min 1 and max 10, 10
    // fits and 10.5 does not.
    const bool low = setting.contains("min") && setting["min"].is_number() && number < setting["min"].get<double>();
    const bool high = setting.contains("max") && setting["max"].is_number() && number > setting["max"].get<double>();
    if (low || high) {
      why = label + " must be from " + setting.value("min", nlohmann::json("any")).dump() + " to " +
            setting.value("max", nlohmann::json("any")).dump() + ".";
      return false;
    }
    return true;
  }
  why = label + " must be one of its choices.";
  // This is JSON equality, so the type counts: the text "5" does not match the number 5, though
  // 5.0 does.
  for (const auto& option : setting["options"])
    if (option["value"] == value) return true;
  return false;
}

}  // namespace

nlohmann::json checked_setting_declarations(const nlohmann::json& settings) {
  if (settings.is_null()) return nlohmann::json::array();
  if (!settings.is_array()) throw invalid_input("settings must be a list.");
  if (settings.size() > 50) throw invalid_input("A workflow can have at most 50 settings.");
  std::set<std::string> keys;
  for (std::size_t i = 0; i < settings.size(); ++i) {
    const std::string where = "settings[" + std::to_string(i) + "]";
    const nlohmann::json& setting = settings[i];
    if (!setting.is_object()) throw invalid_input(where + " must be an object.");
    if (!setting.contains("key") || !setting["key"].is_string() || setting["key"].get<std::string>().empty())
      throw invalid_input(where + ".key must be text.");
    // Keys must be unique because the lookup by key stops at the first match; a second declaration
    // could never be reached.
    if (!keys.insert(setting["key"]).second) throw invalid_input(where + ".key repeats \"" + setting["key"].get<std::string>() + "\".");
    if (!setting.contains("label") || !setting["label"].is_string()) throw invalid_input(where + ".label must be text.");
    // Indexing a const object by a missing key is not allowed, so a missing type is read as null,
    // which then fails the check like a wrong one.
    const nlohmann::json type = setting.value("type", nlohmann::json());
    if (type != "toggle" && type != "choice" && type != "number" && type != "text")
      throw invalid_input(where + ".type must be toggle, choice, number or text.");
    if (type == "choice") {
      const nlohmann::json options = setting.value("options", nlohmann::json());
      if (!options.is_array() || options.empty()) throw invalid_input(where + ".options must list the choices.");
      for (const auto& option : options)
        if (!option.is_object() || !option.contains("value") || !option.contains("label") || !option["label"].is_string())
          throw invalid_input(where + ".options must each have a value and a label.");
    }
    for (const char* bound : {"min", "max"})
      if (setting.contains(bound) && !setting[bound].is_null() && !setting[bound].is_number())
        throw invalid_input(where + "." + bound + " must be a number.");
    std::string why;
    // Comes after the options check because fits reads each option's value without looking at its
    // shape. A null default counts as none.
    if (setting.contains("default") && !setting["default"].is_null() && !fits(setting, setting["default"], why))
      throw invalid_input(where + ".default does not fit: " + why);
  }
  return settings;
}

nlohmann::json changed_setting_values(const nlohmann::json& settings, const nlohmann::json& current,
                                      const nlohmann::json& changes) {
  if (!changes.is_object()) throw invalid_input("values must be an object of setting keys and values.");
  // Works on a copy, so a throw halfway leaves the caller's values as they were. Current values
  // that are not an object, such as null, start as an empty one.
  nlohmann::json out = current.is_object() ? current : nlohmann::json::object();
  for (const auto& [key, value] : changes.items()) {
    const nlohmann::json* setting = declaration(settings, key);
    if (!setting) throw invalid_input("This workflow has no setting \"" + key + "\".");
    // Null removes the key instead of storing a null, and is accepted for each type; the key must
    // still be declared.
    if (value.is_null()) {
      out.erase(key);
      continue;
    }
    std::string why;
    if (!fits(*setting, value, why)) throw invalid_input(why);
    out[key] = value;
  }
  return out;
}

}  // namespace velto::workflows
