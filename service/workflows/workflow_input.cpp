/*
 * Turns a JSON body into a checked workflow, or lays a partial body over an existing one. Small
 * readers each take one field, trim or check it, and throw an input error that names it, so the
 * first wrong field ends the work. Triggers, steps and setting declarations go to their own
 * checkers. Nothing here stores anything: callers save the result once it comes back whole.
 */
#include "workflows/workflow_input.h"

#include <cctype>

#include "http/trimmed.h"
#include "workflows/input_error.h"
#include "workflows/step_plan.h"
#include "workflows/trigger_input.h"
#include "workflows/workflow_settings.h"

namespace velto::workflows {

namespace {

// The caller must first make sure the field is there, since indexing a const JSON object with a
// missing key is undefined in nlohmann::json.
std::string text_of(const nlohmann::json& body, const char* field) {
  const nlohmann::json& value = body[field];
  if (!value.is_string()) throw invalid_input(std::string(field) + " must be text.");
  return http::trimmed(value.get<std::string>());
}

// Missing, null and blank labels end in the same refusal, because the text is trimmed before it is
// tested; "   " counts as no name. The length is also taken after trimming.
std::string label_of(const nlohmann::json& body) {
  const std::string label = body.contains("label") && !body["label"].is_null() ? text_of(body, "label") : "";
  if (label.empty()) throw invalid_input("Name is required.");
  if (label.size() > 200) throw invalid_input("Name must be at most 200 characters.");
  return label;
}

// Follows the same order as the label: trimmed first, then tested for being empty and for its
// length.
std::string instructions_of(const nlohmann::json& body) {
  const std::string text = body.contains("instructions") && !body["instructions"].is_null() ? text_of(body, "instructions") : "";
  if (text.empty()) throw invalid_input("Instructions are required.");
  if (text.size() > 100000) throw invalid_input("Instructions must be at most 100,000 characters.");
  return text;
}

// Missing or null gives an empty list, so a change that sends null clears the stored one. One
// entry that is not text refuses the whole list.
nlohmann::json text_list(const nlohmann::json& body, const char* field) {
  if (!body.contains(field) || body[field].is_null()) return nlohmann::json::array();
  const nlohmann::json& value = body[field];
  if (!value.is_array()) throw invalid_input(std::string(field) + " must be a list of text.");
  for (const auto& entry : value)
    if (!entry.is_string()) throw invalid_input(std::string(field) + " must be a list of text.");
  return value;
}

// Checks only that the value is a list; the entries are kept as they came.
nlohmann::json any_list(const nlohmann::json& body, const char* field) {
  if (!body.contains(field) || body[field].is_null()) return nlohmann::json::array();
  if (!body[field].is_array()) throw invalid_input(std::string(field) + " must be a list.");
  return body[field];
}

// Setup slots: { key, title, description?, required?, fields? }. Their status is worked out
// when the workflow is read (whether a value is stored), never taken from the sender.
nlohmann::json setup_slots(const nlohmann::json& body) {
  nlohmann::json out = nlohmann::json::array();
  // any_list gives an empty list when credentials are missing or null, so the loop body, which
  // indexes the body directly, runs only for a real array.
  for (std::size_t i = 0; i < any_list(body, "credentials").size(); ++i) {
    const std::string where = "credentials[" + std::to_string(i) + "]";
    const nlohmann::json& slot = body["credentials"][i];
    if (!slot.is_object() || !slot.contains("key") || !slot["key"].is_string() || slot["key"].get<std::string>().empty())
      throw invalid_input(where + ".key must be text.");
    if (!slot.contains("title") || !slot["title"].is_string()) throw invalid_input(where + ".title must be text.");
    // The default applies only when the key is absent: an explicit null comes back as null and is
    // refused as not a list.
    const nlohmann::json fields = slot.value("fields", nlohmann::json::array());
    if (!fields.is_array()) throw invalid_input(where + ".fields must be a list.");
    for (const auto& field : fields)
      if (!field.is_object() || !field.contains("name") || !field["name"].is_string())
        throw invalid_input(where + ".fields must each have a name.");
    // The default is JSON rather than a plain bool so that a wrong type, such as "yes", reaches
    // the check below and gets a message naming the slot, instead of a type error from the
    // library.
    const nlohmann::json required = slot.value("required", nlohmann::json(true));
    if (!required.is_boolean()) throw invalid_input(where + ".required must be true or false.");
    // Built key by key, so anything else the sender put in the slot is dropped.
    out.push_back({{"key", slot["key"]},
                   {"title", slot["title"]},
                   {"description", slot.value("description", nlohmann::json(""))},
                   {"required", required},
                   {"fields", fields}});
  }
  return out;
}

// Null and absent both mean no description, which lets a change clear it by sending null; an empty
// text is kept as empty text.
std::optional<std::string> description_of(const nlohmann::json& body) {
  if (!body.contains("description") || body["description"].is_null()) return std::nullopt;
  return text_of(body, "description");
}

}  // namespace

// "Daily  Report!" becomes "daily-report-" in the loop and "daily-report" after the trim. A hyphen
// is added only after a letter or digit, so none can lead or double. The unsigned char matters:
// std::isalnum is undefined for negative values, which bytes above 127 would be where char is
// signed.
std::string slug_from_label(const std::string& label) {
  std::string slug;
  for (unsigned char c : label) {
    if (std::isalnum(c)) slug += static_cast<char>(std::tolower(c));
    else if (!slug.empty() && slug.back() != '-') slug += '-';
  }
  // Cut before the hyphens are trimmed, as the cut can leave one at the end: with a hyphen in
  // place 48 the slug ends up 47 long.
  if (slug.size() > 48) slug.resize(48);
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug.empty() ? "workflow" : slug;
}

Workflow workflow_from_body(const nlohmann::json& body) {
  if (!body.is_object()) throw invalid_input("The workflow must be a JSON object.");
  Workflow w;
  w.label = label_of(body);
  w.instructions = instructions_of(body);
  // A slug that was sent goes through the same rules as one made from the label, so the stored
  // form does not depend on where it came from.
  w.slug = body.contains("slug") && !body["slug"].is_null() ? slug_from_label(text_of(body, "slug")) : slug_from_label(w.label);
  w.description = description_of(body);
  if (body.contains("category") && !body["category"].is_null()) w.category = text_of(body, "category");
  if (w.category.empty()) w.category = "general";
  w.skills = any_list(body, "skills");
  w.sops = any_list(body, "sops");
  w.tools = any_list(body, "tools");
  w.tags = text_list(body, "tags");
  w.needs_connections = text_list(body, "needs_connections");
  // A null default makes a missing key and an explicit null look the same to the checkers here and
  // in the next two lines.
  w.triggers = checked_triggers(body.value("triggers", nlohmann::json()));
  w.steps = checked_steps(body.value("steps", nlohmann::json()));
  w.settings = checked_setting_declarations(body.value("settings", nlohmann::json()));
  w.credentials = setup_slots(body);
  // Made by a person, paused until it is activated (the interface activates all but manual ones).
  w.is_active = false;
  return w;
}

// Reads only label, instructions, description, triggers, steps, settings, credentials and tags;
// other keys, such as slug or category, are passed over without an error. A field that is present
// goes through the same reader as on creation, so a null label is refused rather than ignored.
void apply_changes(Workflow& w, const nlohmann::json& body) {
  if (!body.is_object()) throw invalid_input("The changes must be a JSON object.");
  // Everything is read into a copy first: one bad field leaves the workflow as it was.
  Workflow changed = w;
  if (body.contains("label")) changed.label = label_of(body);
  if (body.contains("instructions")) changed.instructions = instructions_of(body);
  if (body.contains("description")) changed.description = description_of(body);
  if (body.contains("triggers")) changed.triggers = checked_triggers(body["triggers"]);
  if (body.contains("steps")) changed.steps = checked_steps(body["steps"]);
  if (body.contains("settings")) {
    changed.settings = checked_setting_declarations(body["settings"]);
    // Values of settings no longer declared are dropped.
    nlohmann::json kept = nlohmann::json::object();
    // With values {"a": 1, "b": 2} and new declarations naming b and c, only {"b": 2} is kept; c
    // has no entry until a value is chosen.
    for (const auto& setting : changed.settings)
      if (changed.setting_values.contains(setting["key"].get<std::string>()))
        kept[setting["key"].get<std::string>()] = changed.setting_values[setting["key"].get<std::string>()];
    changed.setting_values = kept;
  }
  if (body.contains("credentials")) changed.credentials = setup_slots(body);
  if (body.contains("tags")) changed.tags = text_list(body, "tags");
  // Must stay last: the readers above can throw, and the caller's workflow is replaced only after
  // they have succeeded.
  w = std::move(changed);
}

}  // namespace velto::workflows
