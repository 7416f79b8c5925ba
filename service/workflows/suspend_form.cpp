/*
 * Checks forms and the answers to them, and builds the cleaned answers that get stored. The form
 * check names the first fault it meets, and the answer check runs it again to tell a real form
 * from a request for a plain message. For a real form, each answer is matched to its field by key
 * and checked by the field's type. That per-type check reads the field's type and options without
 * testing them, so it must run only on a form that has passed the form check. A refused answer
 * throws, so no partial result is returned.
 */
#include "workflows/suspend_form.h"

#include <array>
#include <cmath>
#include <regex>
#include <set>
#include <string_view>

#include "crypto/ulid.h"
#include "http/trimmed.h"
#include "workflows/input_error.h"

namespace velto::workflows {

namespace {

constexpr std::array<std::string_view, 13> kFieldTypes = {"boolean", "string", "text",  "date",     "time",
                                                          "number",  "enum",   "select", "multiselect",
                                                          "file",    "table",  "document", "browser"};

bool is_field_type(const std::string& type) {
  for (std::string_view known : kFieldTypes)
    if (type == known) return true;
  return false;
}

bool has_choices(const std::string& type) { return type == "enum" || type == "select" || type == "multiselect"; }

// A field's key: `key`, or failing that `id`, trimmed; empty when neither is text.
std::string key_of(const nlohmann::json& field) {
  // A `key` that is blank after trimming does not stop the search: {"key": " ", "id": "city"}
  // gives "city".
  for (const char* name : {"key", "id"})
    if (field.contains(name) && field[name].is_string()) {
      std::string key = http::trimmed(field[name].get<std::string>());
      if (!key.empty()) return key;
    }
  return "";
}

// An empty list passes, so callers that need at least one entry test for that themselves.
bool is_text_list(const nlohmann::json& value) {
  if (!value.is_array()) return false;
  for (const auto& entry : value)
    if (!entry.is_string()) return false;
  return true;
}

bool is_web_address(const nlohmann::json& value) {
  if (!value.is_string()) return false;
  const std::string& url = value.get_ref<const std::string&>();
  return (url.rfind("http://", 0) == 0 && url.size() > 7) || (url.rfind("https://", 0) == 0 && url.size() > 8);
}

std::string label_of(const nlohmann::json& field) {
  if (field.contains("label") && field["label"].is_string() && !field["label"].get<std::string>().empty())
    return field["label"];
  return key_of(field);
}

// The whole text must match, with month 01 to 12 and day 01 to 31: "2026-1-5" fails for its
// missing zeros. The pattern is static, so it is built once and reused.
bool valid_date(const std::string& text) {
  static const std::regex kDate(R"(\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]))");
  return std::regex_match(text, kDate);
}

// Seconds are optional: "09:30" and "09:30:15" pass, while "24:00" and "9:30" do not.
bool valid_time(const std::string& text) {
  static const std::regex kTime(R"(([01]\d|2[0-3]):[0-5]\d(:[0-5]\d)?)");
  return std::regex_match(text, kTime);
}

bool offered(const nlohmann::json& options, const std::string& value) {
  for (const auto& option : options)
    if (option == value) return true;
  return false;
}

// A file answer: { vault_item_id } naming one of the caller's items.
void check_file(const nlohmann::json& value, const std::string& label, const OwnsVaultItem& owns_item) {
  if (!value.is_object() || !value.contains("vault_item_id") || !value["vault_item_id"].is_string())
    throw invalid_input(label + " must be a file from your Vault.");
  const std::string id = value["vault_item_id"];
  // The id's shape is tested first, so the ownership lookup is never called with text that is not
  // a ULID.
  if (!crypto::is_ulid(id) || !owns_item(id)) throw invalid_input(label + " names a file that is not in your Vault.");
}

// Returns the value to store, which is the given one except that text comes back trimmed. Messages
// start with the field's label, or its key when it has none.
nlohmann::json checked_value(const nlohmann::json& field, const nlohmann::json& value, const OwnsVaultItem& owns_item) {
  const std::string type = field["type"];
  const std::string label = label_of(field);
  if (type == "boolean") {
    if (!value.is_boolean()) throw invalid_input(label + " must be yes or no.");
    return value;
  }
  if (type == "number") {
    // A number sent as text, such as "5", is refused, not converted.
    if (!value.is_number() || !std::isfinite(value.get<double>())) throw invalid_input(label + " must be a number.");
    return value;
  }
  if (type == "multiselect") {
    if (!is_text_list(value)) throw invalid_input(label + " must be a list of choices.");
    for (const auto& choice : value)
      if (!offered(field["options"], choice)) throw invalid_input(label + " offers no choice \"" + choice.get<std::string>() + "\".");
    return value;
  }
  if (type == "table") {
    if (!value.is_array()) throw invalid_input(label + " must be a list of rows.");
    // Rows need only be objects; their cells are stored as sent, without being compared with the
    // form's columns.
    for (const auto& row : value)
      if (!row.is_object()) throw invalid_input(label + " must be a list of rows.");
    return value;
  }
  if (type == "file") {
    // The shape must agree with the field: a field with `multiple` refuses a lone file object, and
    // one without it refuses a list. An empty list passes here, but filled does not count it as an
    // answer.
    const bool multiple = field.value("multiple", false) == true;
    if (multiple && value.is_array()) {
      for (const auto& file : value) check_file(file, label, owns_item);
      return value;
    }
    if (multiple) throw invalid_input(label + " must be a list of files from your Vault.");
    check_file(value, label, owns_item);
    return value;
  }
  // The rest are text, trimmed.
  if (!value.is_string()) throw invalid_input(label + " must be text.");
  std::string text = http::trimmed(value.get<std::string>());
  // Empty text passes for choices, dates and times alike, so a person can leave such a field blank
  // and still send the rest.
  if ((type == "enum" || type == "select") && !text.empty() && !offered(field["options"], text))
    throw invalid_input(label + " offers no choice \"" + text + "\".");
  if (type == "date" && !text.empty() && !valid_date(text)) throw invalid_input(label + " must be a date (2026-01-31).");
  if (type == "time" && !text.empty() && !valid_time(text)) throw invalid_input(label + " must be a time (09:30).");
  return text;
}

// Decides whether an answer counts as something filled in. False and 0 count, since they are real
// answers; empty text and empty lists do not.
bool filled(const nlohmann::json& value) {
  if (value.is_null()) return false;
  if (value.is_string()) return !value.get<std::string>().empty();
  if (value.is_array()) return !value.empty();
  return true;
}

}  // namespace

std::optional<std::string> version1_form_fault(const nlohmann::json& form) {
  if (!form.is_object()) return "must be an object";
  // A missing version becomes null and fails here. The number 1 passes, the text "1" does not.
  if (form.value("version", nlohmann::json()) != 1) return "must say version 1";
  if (form.contains("prompt") && !form["prompt"].is_string()) return "has a prompt that is not text";
  if (!form.contains("fields") || !form["fields"].is_array() || form["fields"].empty()) return "must list its fields";
  std::set<std::string> keys;
  for (std::size_t i = 0; i < form["fields"].size(); ++i) {
    const nlohmann::json& field = form["fields"][i];
    // Fields are counted from 1 in these messages, so the entry at index 0 is "field 1".
    const std::string which = "field " + std::to_string(i + 1);
    if (!field.is_object()) return which + " is not an object";
    const std::string key = key_of(field);
    if (key.empty()) return which + " has no key";
    // Keys are compared after trimming, so "city" and " city " clash. Unique keys are what let
    // checked_resume_data match an answer to a single field.
    if (!keys.insert(key).second) return which + " repeats the key \"" + key + "\"";
    if (!field.contains("type") || !field["type"].is_string() || !is_field_type(field["type"]))
      return which + " has an unknown type";
    const std::string type = field["type"];
    // is_text_list accepts an empty list, hence the separate test; a choice field with no options
    // could never be answered.
    if (has_choices(type) && (!is_text_list(field.value("options", nlohmann::json())) || field["options"].empty()))
      return which + " must offer its options as a list of text";
    if (type == "table") {
      const nlohmann::json columns = field.value("columns", nlohmann::json());
      if (!columns.is_array() || columns.empty()) return which + " must list its columns";
      for (const auto& column : columns)
        if (!column.is_object() || key_of(column).empty()) return which + " has a column without a key";
    }
    if (type == "browser" && !is_web_address(field.value("url", nlohmann::json())))
      return which + " must have an http or https address";
  }
  return std::nullopt;
}

nlohmann::json checked_resume_data(const nlohmann::json& form, const nlohmann::json& resume_data,
                                   const OwnsVaultItem& owns_item) {
  if (!resume_data.is_object()) throw invalid_input("The answers must be an object.");
  // The result is built afresh, so anything in resume_data other than the message, thread and
  // fields is dropped.
  nlohmann::json out = {{"version", 1}, {"fields", nlohmann::json::object()}};
  if (resume_data.contains("message") && !resume_data["message"].is_null()) {
    if (!resume_data["message"].is_string()) throw invalid_input("The message must be text.");
    std::string message = http::trimmed(resume_data["message"].get<std::string>());
    // A blank message is left out entirely, so the later tests for "message" mean that there is
    // text in it.
    if (!message.empty()) out["message"] = message;
  }
  if (resume_data.contains("thread") && !resume_data["thread"].is_null()) {
    const nlohmann::json& thread = resume_data["thread"];
    if (!thread.is_object() || !thread.contains("session_id") || !thread["session_id"].is_string())
      throw invalid_input("The thread must name its session_id.");
    // Only session_id is carried over from the thread. A thread alone does not count as an answer.
    out["thread"] = {{"session_id", thread["session_id"]}};
  }
  const nlohmann::json fields = resume_data.value("fields", nlohmann::json::object());
  if (!fields.is_object()) throw invalid_input("The answers' fields must be an object.");
  // Any fault at all makes this a plain message request, where a message is required and fields
  // are refused.
  const bool is_form = !version1_form_fault(form);
  if (!is_form) {
    // A plain message was asked for.
    if (!fields.empty()) throw invalid_input("This step asks for a message, not for fields.");
    if (!out.contains("message")) throw invalid_input("Please enter a message.");
    return out;
  }
  bool any = out.contains("message");
  // Answers are visited in key order, so the first wrong one reported follows the alphabet and not
  // the form's layout.
  for (const auto& [key, value] : fields.items()) {
    const nlohmann::json* field = nullptr;
    for (const auto& candidate : form["fields"])
      if (key_of(candidate) == key) field = &candidate;
    if (!field) throw invalid_input("This form has no field \"" + key + "\".");
    // This comes after the lookup, so null under an unknown key is still refused; under a known
    // key it means unanswered and is not stored.
    if (value.is_null()) continue;
    nlohmann::json checked = checked_value(*field, value, owns_item);
    // Blank answers are stored too but leave `any` as it was: {"city": " "} with no message is
    // refused below.
    any = any || filled(checked);
    out["fields"][key] = std::move(checked);
  }
  if (!any) throw invalid_input("Fill in what you have first.");
  return out;
}

}  // namespace velto::workflows
