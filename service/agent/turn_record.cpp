/*
 * Folds a turn's events into one JSON message that can be stored after any of them. apply() picks
 * the change by the event's type, and running_tool() pairs progress and results with the call they
 * belong to. settle() closes whatever is still open and may follow a "done". All state lives in
 * message_, whose base fields the constructor creates so that later reads need not check for them.
 */
#include "agent/turn_record.h"

#include "storage/timestamps.h"

namespace velto::agent {

using nlohmann::json;

namespace {

// A missing field and one that is not a string both read as "", which the callers treat as absent.
std::string text_field(const json& event, const char* name) {
  auto it = event.find(name);
  return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

TurnRecord::TurnRecord(std::int64_t started_at)
    : message_({{"role", "assistant"},
                {"startedAt", started_at},
                {"content", ""},
                {"reasoning", ""},
                {"tools", json::array()},
                {"segments", json::array()}}) {}

// Indexing a const json needs the key to exist, so "content" must stay present and a string.
const std::string& TurnRecord::content() const { return message_["content"].get_ref<const std::string&>(); }

// Searches from the newest call back, by call_id when the event has one and otherwise by name: of
// two running calls with the same name, a result without an id closes the later one. The pointer
// leads into the tools array and holds only until that array changes.
json* TurnRecord::running_tool(const json& event) {
  const std::string call_id = text_field(event, "call_id");
  const std::string name = text_field(event, "name");
  json& tools = message_["tools"];
  for (auto it = tools.rbegin(); it != tools.rend(); ++it)
    if ((*it)["status"] == "running" && (call_id.empty() ? (*it)["name"] == name : (*it).value("call_id", "") == call_id))
      return &*it;
  return nullptr;
}

void TurnRecord::apply(const json& event) {
  if (!event.is_object()) return;
  const std::string type = text_field(event, "type");
  if (type == "chunk") {
    message_["content"] = content() + text_field(event, "content");
  } else if (type == "chunk_reset") {
    // Drops only the text since the last tool call; segments already set aside stay.
    message_["content"] = "";
  } else if (type == "reasoning_delta") {
    message_["reasoning"] = message_["reasoning"].get<std::string>() + text_field(event, "content");
  } else if (type == "tool_call") {
    // Text written before a tool call is a segment; the final reply starts afresh after it.
    if (!content().empty()) {
      // Chunks "Looking", a tool call, then "Found it" give segments ["Looking"] and content
      // "Found it".
      message_["segments"].push_back(content());
      message_["content"] = "";
    }
    json tool = {{"name", text_field(event, "name")}, {"status", "running"}};
    if (event.contains("call_id")) tool["call_id"] = event["call_id"];
    // The conditional makes a temporary copy, which the reference keeps alive. Of the arguments
    // only a string "action" is stored.
    const json& args = event.contains("args") ? event["args"] : json();
    if (args.is_object() && args.contains("action") && args["action"].is_string()) tool["action"] = args["action"];
    if (const std::string detail = text_field(event, "detail"); !detail.empty()) tool["detail"] = detail;
    message_["tools"].push_back(std::move(tool));
  } else if (type == "tool_progress") {
    if (json* tool = running_tool(event); tool && !text_field(event, "detail").empty())
      (*tool)["detail"] = text_field(event, "detail");
  } else if (type == "tool_result") {
    json* tool = running_tool(event);
    if (!tool) return;
    // A boolean "success" decides, even beside an "error"; without one, the mere presence of
    // "error" means failure, and a result with neither counts as done.
    const bool ok = event.contains("success") && event["success"].is_boolean() ? event["success"].get<bool>()
                                                                              : !event.contains("error");
    (*tool)["status"] = ok ? "done" : "error";
    if (!ok) (*tool)["reason"] = text_field(event, "error").empty() ? text_field(event, "reason") : text_field(event, "error");
    if (const std::string item = text_field(event, "item_id"); !item.empty()) (*tool)["artifact_item_id"] = item;
    for (const char* field : {"task_id", "run_id", "run_state", "run_label", "run_outcome"})
      if (const std::string value = text_field(event, field); !value.empty()) (*tool)[field] = value;
    if (event.contains("run_files") && event["run_files"].is_array()) (*tool)["run_files"] = event["run_files"];
  } else if (type == "followups") {
    if (event.contains("suggestions") && event["suggestions"].is_array()) message_["followups"] = event["suggestions"];
  } else if (type == "summary") {
    if (const std::string summary = text_field(event, "summary"); !summary.empty()) message_["summary"] = summary;
  } else if (type == "done") {
    const std::int64_t now = storage::now_ms();
    if (const std::string stop = text_field(event, "stop"); stop == "turn_budget" || stop == "timed_out")
      message_["stop"] = stop;
    // full_response is a fallback: text already gathered since the last tool call wins.
    if (content().empty()) message_["content"] = text_field(event, "full_response");
    if (event.contains("sources") && event["sources"].is_array()) message_["sources"] = event["sources"];
    for (const char* field : {"model", "input_tokens", "cached_input_tokens", "output_tokens", "history_used"})
      if (event.contains(field)) message_[field] = event[field];
    message_["at"] = now;
    message_["durationMs"] = now - message_["startedAt"].get<std::int64_t>();
  } else if (type == "error") {
    message_["error"] = {{"code", text_field(event, "code")}, {"message", text_field(event, "message")}};
  }
}

void TurnRecord::settle(std::int64_t now, const char* reason) {
  for (json& tool : message_["tools"])
    if (tool["status"] == "running") {
      tool["status"] = "error";
      tool["reason"] = reason;
    }
  // "at" marks a message that already had its "done", whose time and duration are kept. Otherwise
  // a turn started at 1000 and settled at 4500 gets a durationMs of 3500.
  if (!message_.contains("at")) {
    message_["at"] = now;
    message_["durationMs"] = now - message_["startedAt"].get<std::int64_t>();
  }
}

}  // namespace velto::agent
