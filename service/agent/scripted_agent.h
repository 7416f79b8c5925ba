#pragma once
// The local stand-in for a language model: for each message it plans a real turn on the
// user's own data, chosen by words in the message (listed in service/README.md):
//   "find …" / "search …" / "look for …"  searches notes and Vault items, opens the first note
//   "remember …" / "note …" / "save …"     saves a note
//   "email me …"                           asks for approval, then mails the account's own address
//   "code"                                 answers with several code blocks
// anything else gets a Markdown reply with a code block. In plan mode every turn first asks
// for approval of its plan. Every turn streams status, reasoning, tools, text in small
// chunks, follow-ups, a summary for long replies and "done" with model and token counts.

#include <string>

#include "agent/turn_plan.h"
#include "agent/workspace_data.h"
#include "mail/mailer.h"

namespace velto::agent {

struct AgentRequest {
  std::string text;
  bool plan_mode = false;
  std::string profile_id;
  std::string user_email;
};

class ScriptedAgent {
 public:
  ScriptedAgent(WorkspaceData& data, mail::Mailer& mailer, const int& pacing_ms)
      : data_(data), mailer_(mailer), pacing_ms_(pacing_ms) {}

  TurnPlan plan_for(const AgentRequest& request);
  // "continue" after a turn stopped at its step or time limit.
  TurnPlan carry_on(const AgentRequest& request);

 private:
  std::vector<Step> reply_steps(const std::string& markdown, bool with_summary);
  std::vector<Step> search_steps(const AgentRequest& request, const std::string& query);
  std::vector<Step> note_steps(const AgentRequest& request, const std::string& text);
  std::vector<Step> email_steps(const AgentRequest& request, const std::string& text);
  Step event(nlohmann::json body) const { return Step::emit(std::move(body), pacing_ms_); }
  Step done() const;
  std::string next_id(const char* prefix);

  WorkspaceData& data_;
  mail::Mailer& mailer_;
  const int& pacing_ms_;
  std::uint64_t counter_ = 0;
};

// Splits text into the small deltas a model streams, never inside a UTF-8 character.
std::vector<std::string> stream_pieces(const std::string& text, std::size_t size);

}  // namespace velto::agent
