#pragma once
// Triggers as the interface and packs send them: { trigger_type, config, enabled }. Checked
// on the way in with the sentences the interface's own validation uses, so a refusal reads
// the same whichever side caught it.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velto::workflows {

// The events of the service's own that can start a workflow.
struct TriggerEvent {
  const char* source;
  const char* event_type;
  const char* label;
  std::vector<const char*> fields;  // what each run receives as its input
};
const std::vector<TriggerEvent>& trigger_events();
nlohmann::json trigger_events_json();

// The list checked and put in its stored form (text trimmed, `enabled` true unless false);
// a 400 naming the first wrong trigger.
nlohmann::json checked_triggers(const nlohmann::json& triggers);

// Whether a webhook path is made of letters, digits, hyphens and underscores, starting with a
// letter or digit (no slashes, no dots: it is one segment of a URL).
bool is_webhook_path(const std::string& path);

}  // namespace velto::workflows
