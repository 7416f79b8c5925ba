#pragma once
// The assistant message of one turn in its stored shape, built from the same events the
// socket streams: text deltas become `content` (text written before a tool call moves to
// `segments`), reasoning deltas `reasoning`, tool calls and results `tools`, and the end of
// the turn its stop reason, sources, duration, model and token counts.

#include <cstdint>
#include <nlohmann/json.hpp>

namespace velto::agent {

class TurnRecord {
 public:
  explicit TurnRecord(std::int64_t started_at);

  // Folds one server event into the message; events that leave no trace are ignored.
  void apply(const nlohmann::json& event);
  // Closes the message when the turn ends without a "done" (stopped, failed, cut short):
  // tool calls still running fail with `reason`.
  void settle(std::int64_t now, const char* reason);

  const nlohmann::json& message() const { return message_; }
  const std::string& content() const;

 private:
  nlohmann::json* running_tool(const nlohmann::json& event);

  nlohmann::json message_;
};

}  // namespace velto::agent
