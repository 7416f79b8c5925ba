/*
 * Defines the default agent settings and checks changes to them. with_changes() works on a copy of
 * the record and sends each field to the checker for its kind, which returns the value to store or
 * calls refuse(). That throws and abandons the copy, so the caller's record is never half changed.
 * App rules and channel senders go through merged() and change key by key, while the list of hooks
 * is replaced as a whole.
 */
#include "settings/agent_settings_record.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "http/http_error.h"

namespace velto::settings {

namespace {

using nlohmann::json;

// The checkers rely on this never returning: they read the value right after a failed check would
// have called it.
[[noreturn]] void refuse(const std::string& message) { throw http::bad_request(message, "INVALID_SETTING"); }

bool has_control(const std::string& text) {
  // Taking unsigned char keeps UTF-8 bytes from turning negative and counting as below 0x20. Tabs
  // and line breaks do count as control characters.
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

long long whole_number(const json& value, long long low, long long high, const std::string& message) {
  // A number written as 5.0 is a float to the JSON library and is refused, though its value is
  // whole.
  if (!value.is_number_integer()) refuse(message);
  const long long n = value.get<long long>();
  if (n < low || n > high) refuse(message);
  return n;
}

bool boolean(const json& value, const std::string& field) {
  if (!value.is_boolean()) refuse(field + " must be true or false.");
  return value.get<bool>();
}

// max_length counts bytes, not characters, so text beyond ASCII reaches it sooner.
std::string text(const json& value, const std::string& field, std::size_t max_length) {
  if (!value.is_string()) refuse(field + " must be text.");
  std::string out = value.get<std::string>();
  if (out.size() > max_length || has_control(out)) refuse(field + " is too long or holds control characters.");
  return out;
}

// "" (the platform setting), "off", or a whole number of tokens.
std::string reasoning_budget(const json& value) {
  const std::string message = "Reasoning budget must be empty, off, or a number of tokens from 1 to 1000000.";
  if (value.is_null()) return "";
  if (!value.is_string()) refuse(message);
  const std::string budget = value.get<std::string>();
  if (budget.empty() || budget == "off") return budget;
  // Seven digits are enough for 1000000, and the cap, together with the digit check, means that
  // std::stoll below can neither overflow nor fail.
  if (budget.size() > 7 || !std::all_of(budget.begin(), budget.end(), [](unsigned char c) { return std::isdigit(c); }))
    refuse(message);
  const long long tokens = std::stoll(budget);
  if (tokens < 1 || tokens > 1'000'000) refuse(message);
  // Written back from the number to drop leading zeros: "0050" is stored as "50".
  return std::to_string(tokens);
}

// Empty (the device's language) or a language tag such as "hi-IN".
std::string voice_language(const json& value) {
  const std::string tag = value.is_null() ? "" : text(value, "Voice language", 35);
  if (!std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; }))
    refuse("Voice language must be a language code such as en-IN.");
  return tag;
}

// Builds a new list holding just the event, matcher and url of each hook, so other keys are
// dropped. One bad hook refuses the whole list.
json hooks(const json& value) {
  if (!value.is_array()) refuse("Hooks must be a list.");
  if (value.size() > kMaxHooks) refuse("At most " + std::to_string(kMaxHooks) + " hooks can be set.");
  json out = json::array();
  for (const json& hook : value) {
    if (!hook.is_object()) refuse("Each hook must have an event, tools and an address.");
    // A missing event becomes JSON null, which text() refuses like any other value that is not
    // text.
    const std::string event = text(hook.value("event", json()), "A hook's event", 32);
    if (event != "pre_tool_call" && event != "post_tool_call" && event != "stop")
      refuse("A hook's event must be pre_tool_call, post_tool_call or stop.");
    // Only a missing matcher means "*"; one given as null is refused.
    const std::string matcher = hook.contains("matcher") ? text(hook["matcher"], "A hook's tools", 500) : "*";
    // The prefix is 8 characters long, so the size test below refuses an address that is nothing
    // but the prefix.
    const std::string url = text(hook.value("url", json()), "A hook's address", 2000);
    // Velto calls these addresses with what the agent is doing: never in the clear.
    if (url.rfind("https://", 0) != 0 || url.size() <= 8 || url.find(' ') != std::string::npos)
      refuse("A hook's address must start with https://.");
    out.push_back({{"event", event}, {"matcher", matcher}, {"url", url}});
  }
  return out;
}

// Per-key changes to an object field: a value to set (checked by `check`), or null to remove.
template <typename Check>
json merged(const json& current, const json& value, const std::string& field, Check check) {
  if (!value.is_object()) refuse(field + " must be an object.");
  // A current value that is not an object counts as empty, so its old content is lost.
  json out = current.is_object() ? current : json::object();
  for (const auto& [key, entry] : value.items()) {
    if (key.empty() || key.size() > 100 || has_control(key)) refuse(field + " has a name that is not valid.");
    // Removing a key that is not there does nothing. For example, {"a": "ask", "b": "allow"}
    // changed by {"a": null, "c": "never"} gives {"b": "allow", "c": "never"}.
    if (entry.is_null()) out.erase(key);
    else out[key] = check(entry);
  }
  return out;
}

std::string app_rule(const json& value) {
  if (!value.is_string() || (value != "ask" && value != "allow" && value != "never"))
    refuse("An app rule must be ask, allow or never (or null for your default).");
  return value.get<std::string>();
}

// Gives merged() a check that takes one argument. Empty text is accepted and stored; only null
// removes a key.
std::string senders(const json& value) { return text(value, "Senders", 4000); }

}  // namespace

// These keys also decide what AgentSettingsStore::read() keeps from a stored record, so a new
// setting needs an entry here as well as a branch in with_changes(). The timeout is 30 * 60000 =
// 1800000 ms, or 30 minutes.
json default_agent_settings() {
  return {
      {"max_tool_iterations", 102},
      {"agent_timeout_ms", 30 * 60'000},
      {"approve_outbound", true},
      {"auto_continue", false},
      {"show_full_replies", true},
      {"voice_language", ""},
      {"reasoning_budget", ""},
      {"turn_hooks", json::array()},
      {"app_rules", json::object()},
      {"writable_apps", json::array()},
      {"channel_allowed_senders", json::object()},
      {"channel_sender_default", nullptr},
      {"channel_owner_senders", json::object()},
  };
}

// An empty changes object returns the record as it is. Fields are checked in the order the JSON
// object yields them, and the first refusal ends the call.
json with_changes(const json& record, const json& changes) {
  if (!changes.is_object()) refuse("Send the settings to change as a JSON object.");
  json out = record;
  for (const auto& [field, value] : changes.items()) {
    if (field == "max_tool_iterations") {
      out[field] = whole_number(value, kMinToolIterations, kMaxToolIterations,
                                "Max tool iterations must be a whole number from 1 to 1000.");
    } else if (field == "agent_timeout_ms") {
      out[field] = whole_number(value, kMinTimeoutMs, kMaxTimeoutMs,
                                "The turn timeout must be from 1 to 60 minutes (60000 to 3600000 ms).");
    } else if (field == "approve_outbound" || field == "auto_continue" || field == "show_full_replies") {
      out[field] = boolean(value, field);
    } else if (field == "voice_language") {
      out[field] = voice_language(value);
    } else if (field == "reasoning_budget") {
      out[field] = reasoning_budget(value);
    } else if (field == "turn_hooks") {
      out[field] = hooks(value);
    } else if (field == "app_rules") {
      // The current value comes from the copy; if the record lacks the field, out[field] makes it
      // null and merged() starts from an empty object.
      out[field] = merged(out[field], value, field, app_rule);
    } else if (field == "channel_allowed_senders" || field == "channel_owner_senders") {
      out[field] = merged(out[field], value, field, senders);
    } else if (field == "channel_sender_default") {
      // Null is stored here as a value, distinct from empty text; it does not remove the field.
      out[field] = value.is_null() ? json() : json(senders(value));
    } else if (field == "writable_apps") {
      refuse("writable_apps follows your connected accounts and cannot be set here.");
    } else {
      refuse("Unknown setting: " + field + ".");
    }
  }
  return out;
}

}  // namespace velto::settings
