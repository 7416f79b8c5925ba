/*
 * Parses one text frame into a typed ClientFrame or a refusal with a short reason code. The type
 * field picks which other fields are read, and the first bad one decides the reason. Fields the
 * type does not use are ignored. Bad input comes back as a value, not as an exception, so the
 * caller can answer it and keep the socket open.
 */
#include "agent/client_frame.h"

#include <nlohmann/json.hpp>

namespace velto::agent {

namespace {

using nlohmann::json;

// Ids come from the client ("msg-…", approval ids we made); long or empty ones are refused
// rather than stored.
constexpr std::size_t kMaxIdLength = 200;
// Compared with size(), so it counts UTF-8 bytes: a two-byte letter such as "é" uses two.
constexpr std::size_t kMaxContentLength = 200000;

// out may already hold a bad id when this returns false, so callers must drop the frame then.
bool read_id(const json& frame, std::string& out) {
  auto it = frame.find("id");
  if (it == frame.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return !out.empty() && out.size() <= kMaxIdLength;
}

bool read_content(const json& frame, std::string& out) {
  auto it = frame.find("content");
  if (it == frame.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  // Content made only of spaces, tabs and line breaks is refused, but accepted content keeps its
  // surrounding blanks.
  return out.find_first_not_of(" \t\r\n") != std::string::npos && out.size() <= kMaxContentLength;
}

// Only a real JSON boolean passes; 1 or "true" is refused, and out is then left as it was.
bool read_flag(const json& frame, const char* name, bool& out) {
  auto it = frame.find(name);
  if (it == frame.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

}  // namespace

std::variant<ClientFrame, FrameRefusal> read_client_frame(const std::string& text) {
  // The false argument turns parse exceptions off; broken text gives a discarded value, which the
  // next line catches.
  const json frame = json::parse(text, nullptr, false);
  if (frame.is_discarded() || !frame.is_object()) return FrameRefusal{"not_json_object"};
  auto type_field = frame.find("type");
  if (type_field == frame.end() || !type_field->is_string()) return FrameRefusal{"missing_type"};
  const std::string type = type_field->get<std::string>();
  ClientFrame out;
  if (type == "message") {
    out.type = ClientFrame::Type::kMessage;
    // The id is checked before the content, so a frame with both wrong is refused as bad_id.
    if (!read_id(frame, out.id)) return FrameRefusal{"bad_id"};
    if (!read_content(frame, out.content)) return FrameRefusal{"bad_content"};
    // voice is optional: when absent the field keeps its default, but a value that is present must
    // be a boolean.
    if (frame.contains("voice") && !read_flag(frame, "voice", out.voice)) return FrameRefusal{"bad_voice"};
  } else if (type == "stop") {
    out.type = ClientFrame::Type::kStop;
  } else if (type == "mode") {
    out.type = ClientFrame::Type::kMode;
    if (!read_flag(frame, "plan", out.plan)) return FrameRefusal{"bad_plan"};
  } else if (type == "steer") {
    out.type = ClientFrame::Type::kSteer;
    if (!read_id(frame, out.id)) return FrameRefusal{"bad_id"};
    if (!read_content(frame, out.content)) return FrameRefusal{"bad_content"};
  } else if (type == "unsteer") {
    out.type = ClientFrame::Type::kUnsteer;
    if (!read_id(frame, out.id)) return FrameRefusal{"bad_id"};
  } else if (type == "approval") {
    out.type = ClientFrame::Type::kApproval;
    if (!read_id(frame, out.id)) return FrameRefusal{"bad_id"};
    if (!read_flag(frame, "allow", out.allow)) return FrameRefusal{"bad_allow"};
  } else if (type == "continue") {
    out.type = ClientFrame::Type::kContinue;
  } else {
    return FrameRefusal{"unknown_type"};
  }
  return out;
}

}  // namespace velto::agent
