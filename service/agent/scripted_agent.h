#pragma once
// The local stand-in for a language model: for each message it plans a real turn on the
// user's own data, chosen by words in the message (listed in service/README.md):
//   "find …" / "search …" / "look for …" / "what do my notes say about …"
//                                         searches notes and Vault files for the words that
//                                         matter, quotes the best match that is text
//   "remember …" / "note …" / "save …"     saves a note
//   "email me …"                           asks for approval, then mails the account's own address
//   "make a report" / "export … csv"       makes a file and links it for download
//   "make a spreadsheet" / "… document" / "… pdf" / "… database" / "… picture" / "… csv"
//                                         makes a file of that kind, saves it to the Vault, links it
//   "link to my file …"                    links an item of the user's Vault for download
//   "subagents"                            sends the work out to two helpers and waits for them
//   "code"                                 answers with several code blocks
// anything else gets a Markdown reply with a code block. In plan mode every turn first asks
// for approval of its plan. Every turn streams status, reasoning (unless the user turned
// reasoning off), tools, text in small chunks, follow-ups, a summary for long replies and
// "done" with the user's model and token counts.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "agent/deliverables.h"
#include "agent/subagent_store.h"
#include "agent/thread_store.h"
#include "agent/turn_plan.h"
#include "agent/turn_preferences.h"
#include "agent/workspace_data.h"
#include "mail/mailer.h"

namespace velto::agent {

// What the user wrote, without the leading "[System: …]" blocks the client puts before it (the
// Vault items attached to the message): the agent decides its work from the user's own words, so
// an item's name or the block's instructions must not read as a request.
std::string words_of_user(const std::string& content);

struct AgentRequest {
  std::string text;
  bool plan_mode = false;
  std::string user_id;
  std::string profile_id;
  std::string user_email;
  std::string user_name;
  std::string thread_id;
  bool incognito = false;  // nothing of the turn may be kept: no files made, no helpers
};

// What the agent's tools work on.
struct AgentTools {
  WorkspaceData& data;
  mail::Mailer& mailer;
  Deliverables& deliverables;
  SubagentStore& subagents;
  ThreadStore& threads;  // the helpers' own transcripts
  TurnPreferencesSource preferences;  // empty: the default model, reasoning on
};

struct FileAsked;  // made_files.h
struct HelperRun;  // scripted_agent_subagents.cpp
struct HelperProgress;

class ScriptedAgent {
 public:
  ScriptedAgent(AgentTools tools, const int& pacing_ms) : tools_(std::move(tools)), pacing_ms_(pacing_ms) {}

  TurnPlan plan_for(const AgentRequest& request);
  // The first words of a new user's home conversation, before they have written anything:
  // a greeting by their first name, what the agent can do, and an invitation to ask.
  TurnPlan opening(const AgentRequest& request);
  // "continue" after a turn stopped at its step or time limit.
  TurnPlan carry_on(const AgentRequest& request);

 private:
  std::vector<Step> reply_steps(const std::string& markdown, bool with_summary);
  std::vector<Step> search_steps(const AgentRequest& request, const std::vector<std::string>& words);
  std::vector<Step> note_steps(const AgentRequest& request, const std::string& text);
  std::vector<Step> email_steps(const AgentRequest& request, const std::string& text);
  // scripted_agent_files.cpp: "make a report", "export … csv", "make a spreadsheet" and the
  // other kinds of made_files, "link to my file …".
  // Nothing when the message asks for none of them.
  std::optional<std::vector<Step>> file_work(const AgentRequest& request, std::string& plan_text);
  std::vector<Step> made_file_steps(const AgentRequest& request, bool csv);
  std::vector<Step> saved_file_steps(const AgentRequest& request, const FileAsked& asked);
  // The reply refusing to make a file in an incognito chat; nothing in a regular one.
  std::optional<std::vector<Step>> refused_in_incognito(const AgentRequest& request);
  std::vector<Step> vault_link_steps(const AgentRequest& request, const std::string& query);
  // scripted_agent_subagents.cpp: "spawn_subagents" with two helpers that stream their
  // progress and can be stopped one by one; `on_end` settles helpers a stopped turn left.
  std::vector<Step> helper_steps(const AgentRequest& request, const std::string& topic,
                                 std::function<std::vector<nlohmann::json>()>& on_end);
  std::vector<Step> helpers_finished(const std::shared_ptr<HelperRun>& run);
  // Records how a helper ended, keeps what it wrote as its thread, and returns its event.
  nlohmann::json end_helper(HelperRun& run, HelperProgress& helper, const std::string& status);
  Step action(std::function<std::vector<Step>()> work, int delay_ms) const;
  Step event(nlohmann::json body) const { return Step::emit(std::move(body), pacing_ms_); }
  Step done() const;
  std::string next_id(const char* prefix);
  TurnPreferences preferences_for(const std::string& profile_id) const;

  AgentTools tools_;
  const int& pacing_ms_;
  std::uint64_t counter_ = 0;
};

// Splits text into the small deltas a model streams, never inside a UTF-8 character.
std::vector<std::string> stream_pieces(const std::string& text, std::size_t size);

// The words after the first of `keys` found as whole words in the message (any case),
// trimmed of punctuation; nothing when none is there.
std::optional<std::string> after_keyword(const std::string& text, std::initializer_list<const char*> keys);
std::string first_words(const std::string& text, int count);

}  // namespace velto::agent
