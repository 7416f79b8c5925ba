/*
 * Carries out one agent step in a single call and returns what to stream, the result and the token
 * costs. The instructions choose between a search, saving a note and a plain answer. Each path
 * sets a reply, which is streamed as text and also stored as the result's summary, and the counts
 * and cost are worked out from it last.
 */
#include "workflows/step_agent.h"

#include "agent/scripted_agent.h"
#include "agent/search_words.h"

namespace velto::workflows {

namespace {

// What the local model charges, per million tokens, in millionths of a dollar: $3 in, $0.30
// cached, $15 out.
constexpr std::int64_t kInputMicroUsdPerToken = 3;
constexpr std::int64_t kOutputMicroUsdPerToken = 15;
// The cached price is 0.3 of a millionth per token, so it is kept in tenths to stay in whole
// numbers and divided by 10 after multiplying.
constexpr std::int64_t kCachedTenthsMicroUsdPerToken = 3;

// Takes four bytes as one token and adds one, so empty text counts 1 and ten bytes count 3.
std::int64_t token_estimate(const std::string& text) { return static_cast<std::int64_t>(text.size() / 4) + 1; }

void add_text(StepWork& work, const std::string& text) {
  for (const std::string& piece : agent::stream_pieces(text, 24)) work.outputs.push_back({{"text", piece}});
}

}  // namespace

StepWork StepAgent::work(const vault::Owner& owner, const PlannedStep& step, const nlohmann::json& input) {
  StepWork work;
  const std::string instructions = step.instructions.empty() ? step.label : step.instructions;
  work.outputs.push_back({{"thinking", "Reading the step: " + agent::first_words(instructions, 12)}});
  std::string reply;
  nlohmann::json result = nlohmann::json::object();
  // The number goes up on every step, even one that makes no tool call. The started and completed
  // outputs carry the same id so that a reader can pair them.
  const std::string call_id = "call-" + std::to_string(++calls_);
  // The search is tried first, so instructions that match both a search word and a note word only
  // search. A keyword with nothing after it falls through to the next branch.
  if (auto query = agent::after_keyword(instructions, {"look for", "search for", "search", "find"}); query && !query->empty()) {
    const std::vector<std::string> words = agent::words_that_matter(*query);
    nlohmann::json args = {{"action", "search"}, {"query", *query}};
    work.outputs.push_back({{"tool", {{"name", "vault"}, {"phase", "started"}, {"call_id", call_id}, {"arguments", args}}}});
    nlohmann::json items = nlohmann::json::array();
    for (const agent::FoundItem& found : data_.search(owner, words, 5))
      items.push_back({{"id", found.id}, {"name", found.name}, {"kind", found.kind}});
    work.outputs.push_back({{"tool",
                             {{"name", "vault"},
                              {"phase", "completed"},
                              {"call_id", call_id},
                              {"ok", true},
                              {"output", {{"query", *query}, {"items", items}}}}}});
    result = {{"query", *query}, {"items", items}};
    // items[0] is read only when the list is not empty. One item gives "Found 1 item about",
    // several give "items".
    reply = items.empty() ? "I found nothing that mentions " + *query + "."
                          : "Found " + std::to_string(items.size()) + (items.size() == 1 ? " item" : " items") +
                                " about " + *query + ", starting with " + items[0]["name"].get<std::string>() + ".";
  } else if (auto note = agent::after_keyword(instructions, {"remember", "note"}); note && !note->empty()) {
    nlohmann::json args = {{"action", "upload"}, {"kind", "note"}, {"name", agent::first_words(*note, 6)}};
    work.outputs.push_back({{"tool", {{"name", "vault"}, {"phase", "started"}, {"call_id", call_id}, {"arguments", args}}}});
    // The note is saved during this call, before any output is streamed. Its name is the same
    // first six words that the started output announced.
    const std::string id = data_.save_note(owner.profile_id, agent::first_words(*note, 6), *note);
    work.outputs.push_back({{"tool",
                             {{"name", "vault"}, {"phase", "completed"}, {"call_id", call_id}, {"ok", true},
                              {"output", {{"note_id", id}}}}}});
    result = {{"note_id", id}};
    reply = "Saved a note: " + *note;
  } else {
    reply = "Done: " + instructions;
  }
  if (input.is_object() && !input.empty()) work.outputs.push_back({{"thinking", "Using the run's input: " + input.dump()}});
  add_text(work, reply);
  result["summary"] = reply;
  work.output = result;
  // Any input that is not null is counted, while the thinking line above appears only for a
  // non-empty object.
  work.input_tokens = 400 + token_estimate(instructions) + (input.is_null() ? 0 : token_estimate(input.dump()));
  work.cached_input_tokens = 100;
  work.output_tokens = token_estimate(reply) + 20;
  // Cached tokens are part of input_tokens, so they are taken out before the full price applies.
  // Instructions of 40 bytes without input give 411 input tokens, and the 46-byte "Done: " reply
  // gives 32 output tokens: 311 * 3 + 100 * 3 / 10 + 32 * 15 = 1443.
  work.cost_micro_usd = (work.input_tokens - work.cached_input_tokens) * kInputMicroUsdPerToken +
                        work.cached_input_tokens * kCachedTenthsMicroUsdPerToken / 10 +
                        work.output_tokens * kOutputMicroUsdPerToken;
  return work;
}

}  // namespace velto::workflows
