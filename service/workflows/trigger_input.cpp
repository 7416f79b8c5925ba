/*
 * Turns a list of triggers as sent into the form that is stored, or throws at the first one that
 * is wrong. The list check handles what all triggers share, then passes each config to a check for
 * its type, which builds a new config holding only the keys that type uses. Event triggers are
 * compared with the fixed table of events, which is also what the JSON listing shows, so the
 * choices offered and those accepted stay the same.
 */
#include "workflows/trigger_input.h"

#include <cctype>

#include "http/trimmed.h"
#include "workflows/cron_schedule.h"
#include "workflows/input_error.h"

namespace velto::workflows {

namespace {

// The refusal in checked_triggers spells out 10 as text, so the two must change together.
constexpr std::size_t kMaxTriggers = 10;

// Missing, null and blank values all come back as "", which leaves each caller to decide whether
// the setting is required or has a default.
std::string trimmed_text(const nlohmann::json& config, const char* name, const std::string& where) {
  if (!config.contains(name) || config[name].is_null()) return "";
  if (!config[name].is_string()) throw invalid_input(where + ".config." + name + " must be text.");
  return http::trimmed(config[name].get<std::string>());
}

// The type must already be one of the four known ones, because whatever is not manual, cron or
// event is treated as a webhook.
nlohmann::json checked_config(const std::string& type, const nlohmann::json& config, const std::string& where) {
  if (type == "manual") return nlohmann::json::object();
  if (type == "cron") {
    const std::string expression = trimmed_text(config, "expression", where);
    const std::string zone = trimmed_text(config, "timezone", where);
    // A blank zone is checked as UTC and stored as UTC, so the stored schedule names the zone it
    // was checked with.
    if (auto fault = cron_fault(expression, zone.empty() ? "UTC" : zone)) throw invalid_input(*fault);
    return {{"expression", expression},
            {"human", trimmed_text(config, "human", where)},
            {"timezone", zone.empty() ? "UTC" : zone}};
  }
  if (type == "event") {
    const std::string source = trimmed_text(config, "source", where);
    const std::string event_type = trimmed_text(config, "event_type", where);
    if (source.empty() || event_type.empty()) throw invalid_input("Pick the event that starts this workflow.");
    // Source and event type must match within one table entry: "vault" with "task.changed" is
    // refused, though both words occur in the table.
    bool known = false;
    for (const TriggerEvent& event : trigger_events())
      known = known || (source == event.source && event_type == event.event_type);
    if (!known) throw invalid_input("Velto has no event " + source + " · " + event_type + " to start a workflow on.");
    nlohmann::json out = {{"source", source}, {"event_type", event_type}};
    if (config.contains("filter") && !config["filter"].is_null()) {
      if (!config["filter"].is_object()) throw invalid_input(where + ".config.filter must be an object.");
      // An empty filter is dropped, so {} is stored the same way as no filter at all.
      if (!config["filter"].empty()) out["filter"] = config["filter"];
    }
    return out;
  }
  const std::string path = trimmed_text(config, "path", where);
  if (path.empty()) throw invalid_input("Webhook path is required.");
  if (!is_webhook_path(path)) throw invalid_input("Webhook path may only use letters, numbers, hyphens, and underscores.");
  return {{"path", path}};
}

}  // namespace

const std::vector<TriggerEvent>& trigger_events() {
  static const std::vector<TriggerEvent> kEvents = {
      {"vault", "item.added", "Vault: an item is added", {"item_id", "name", "kind"}},
      {"tasks", "task.changed", "Tasks: a task changes", {"task_id", "title", "state"}},
      {"chat", "message.received", "Chat: a message arrives", {"session_id", "content"}},
  };
  return kEvents;
}

nlohmann::json trigger_events_json() {
  nlohmann::json out = nlohmann::json::array();
  for (const TriggerEvent& event : trigger_events())
    out.push_back({{"source", event.source}, {"event_type", event.event_type}, {"label", event.label}, {"fields", event.fields}});
  return out;
}

bool is_webhook_path(const std::string& path) {
  // At most 100 characters are allowed, and "a-1" passes while "-a" does not. The cast matters
  // because std::isalnum is undefined for negative values, which a plain char above 127 can have.
  if (path.empty() || path.size() > 100 || !std::isalnum(static_cast<unsigned char>(path[0]))) return false;
  for (unsigned char c : path)
    if (!std::isalnum(c) && c != '-' && c != '_') return false;
  return true;
}

nlohmann::json checked_triggers(const nlohmann::json& triggers) {
  if (triggers.is_null()) return nlohmann::json::array();
  if (!triggers.is_array()) throw invalid_input("triggers must be a list.");
  if (triggers.size() > kMaxTriggers) throw invalid_input("A workflow can have at most 10 triggers.");
  nlohmann::json out = nlohmann::json::array();
  for (std::size_t i = 0; i < triggers.size(); ++i) {
    const std::string where = "triggers[" + std::to_string(i) + "]";
    const nlohmann::json& trigger = triggers[i];
    if (!trigger.is_object()) throw invalid_input(where + " must be an object.");
    // The type stays JSON for the comparison, so a number or a missing type reaches the refusal
    // below instead of failing in a conversion.
    const nlohmann::json type = trigger.value("trigger_type", nlohmann::json());
    if (type != "manual" && type != "cron" && type != "event" && type != "webhook")
      throw invalid_input(where + ".trigger_type must be manual, cron, event or webhook.");
    const nlohmann::json config = trigger.value("config", nlohmann::json::object());
    if (!config.is_object()) throw invalid_input(where + ".config must be an object.");
    // The default applies only when the key is absent: an explicit null for `enabled` is refused,
    // as it is for `config` above.
    const nlohmann::json enabled = trigger.value("enabled", nlohmann::json(true));
    if (!enabled.is_boolean()) throw invalid_input(where + ".enabled must be true or false.");
    out.push_back({{"trigger_type", type}, {"config", checked_config(type, config, where)}, {"enabled", enabled}});
  }
  return out;
}

}  // namespace velto::workflows
