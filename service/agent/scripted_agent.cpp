/*
 * Plans a turn as a list of steps, choosing the work by keywords in the message. Searching, saving
 * a note and sending mail do not happen while planning: they sit in action steps, whose functions
 * run when the step is played and return the steps that follow. plan_for puts status and reasoning
 * before the chosen work and follow-ups and "done" after it, or holds the work behind an approval
 * in plan mode. opening and carry_on build simpler turns from the same helpers. Plans and actions
 * capture `this`, so the agent must outlive them.
 */
#include "agent/scripted_agent.h"

#include <algorithm>
#include <cctype>

#include "agent/search_words.h"
#include "storage/timestamps.h"

namespace velto::agent {

using nlohmann::json;

namespace {

constexpr std::size_t kPieceSize = 24;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// `extra` adds characters to the blanks, and the two kinds are stripped in any mix from both ends:
// with ":!" as extra, ": tea !" becomes "tea". Once `begin` is found, the search from the end must
// succeed too.
std::string trimmed(const std::string& text, const char* extra = "") {
  const std::string blank = std::string(" \t\r\n") + extra;
  const auto begin = text.find_first_not_of(blank);
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(blank) - begin + 1);
}

// A rough count by bytes, with no tokenizer: 400 bytes give 200 + 100 = 300, and an empty text
// gives 200.
std::int64_t estimate_tokens(const std::string& text) { return 200 + static_cast<std::int64_t>(text.size()) / 4; }

// The agent's abilities as a Markdown list, with the words that ask for each.
constexpr const char* kWhatICanDo =
    "- find things in your notes and files (\"find …\")\n"
    "- remember a note for you (\"remember …\")\n"
    "- email you once you approve (\"email me …\")\n"
    "- make a report or a CSV export for you to download (\"make a report\")\n";

constexpr const char* kSuggestions[] = {"Find my notes", "Remember that I like tea", "Show me some code"};

constexpr int kItemsFound = 5;
constexpr std::size_t kQuotedBytes = 400;

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The start of a note or file, whole characters only, enough to tell what it says.
std::string excerpt_of(const std::string& text) {
  const std::string start = trimmed(text);
  if (start.size() <= kQuotedBytes) return start;
  // `cut` is the first byte left out. While that byte is a UTF-8 continuation byte it moves back
  // to the character's lead byte, so a three-byte character at 399 to 401 is dropped whole and the
  // cut lands on 399.
  std::size_t cut = kQuotedBytes;
  while (cut > 0 && (static_cast<unsigned char>(start[cut]) & 0xC0) == 0x80) --cut;
  return start.substr(0, cut) + "…";
}

// A Markdown quote of `text`, every line marked so the quote does not end at its first line break.
std::string quoted(const std::string& text) {
  std::string out;
  std::size_t at = 0;
  // `<=` lets an empty text, or the empty line after a final line break, still produce a ">" line.
  // "a\n\nb" becomes "> a", ">" and "> b"; after the last line `at` is past the size and the loop
  // ends.
  while (at <= text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += line.empty() ? ">\n" : "> " + line + "\n";
    at = end + 1;
  }
  return out;
}

}  // namespace

// Peels off leading blocks one at a time: "[System: x]\n\nfind tea" leaves "find tea". A block
// further inside the message is the user's own text and stays.
std::string words_of_user(const std::string& content) {
  static const std::string kOpening = "[System: ";
  std::string rest = content;
  while (rest.rfind(kOpening, 0) == 0) {
    // A block ends at a "]" closing its last line: before a line break, or at the very end.
    const std::size_t close = rest.find("]\n");
    // With no closing line break, the message is either one block to its very end, which leaves no
    // words of the user, or an opening that never closes, which is kept as written. `rest` starts
    // with the opening here, so back() has a character to read.
    if (close == std::string::npos) return rest.back() == ']' ? "" : rest;
    std::size_t next = close + 2;
    // One blank line after the block goes as well, so that a second block starts at position 0,
    // where the loop looks for it.
    if (next < rest.size() && rest[next] == '\n') ++next;
    rest = rest.substr(next);
  }
  return rest;
}

// The order of `keys` decides, not their place in the message, so callers put longer phrases
// before the shorter ones they contain. Keys must be lower case, as only the message is folded. An
// empty result means the keyword was there with nothing after it, which callers treat differently
// from nullopt.
std::optional<std::string> after_keyword(const std::string& text, std::initializer_list<const char*> keys) {
  // Lowering works byte by byte and keeps the length, so a position found in `folded` is also
  // right in `text`, and the words returned keep the user's own capitals.
  const std::string folded = lower(text);
  auto letter_at = [&](std::size_t at) {
    return at < folded.size() && std::isalnum(static_cast<unsigned char>(folded[at]));
  };
  for (const char* key : keys) {
    // A hit inside a longer word does not end the search for that key: in "notes: note milk" the
    // first "note" is refused and the second gives "milk".
    const std::size_t length = std::char_traits<char>::length(key);
    // Whole words only: "notes" is not the command "note", nor "finding" the command "find".
    for (std::size_t at = folded.find(key); at != std::string::npos; at = folded.find(key, at + 1))
      if ((at == 0 || !letter_at(at - 1)) && !letter_at(at + length))
        return trimmed(text.substr(at + length), ":,.?!\"'");
  }
  return std::nullopt;
}

// Stops at the first letter of word count + 1, so blanks between the kept words stay as typed and
// only the ends are trimmed. "buy green tea" with a count of 2 gives "buy green".
std::string first_words(const std::string& text, int count) {
  std::string out;
  int words = 0;
  bool in_word = false;
  for (char c : text) {
    const bool space = std::isspace(static_cast<unsigned char>(c));
    if (!space && !in_word && ++words > count) break;
    in_word = !space;
    out.push_back(c);
  }
  return trimmed(out);
}

// Cuts by bytes and then lengthens a piece until the next character starts: with a size of 24, a
// four-byte character starting at byte 23 makes a piece of 27. Joined together the pieces equal
// the text. `size` must be at least 1, or `at` would not move forward.
std::vector<std::string> stream_pieces(const std::string& text, std::size_t size) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(text.size(), at + size);
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    pieces.push_back(text.substr(at, end - at));
    at = end;
  }
  return pieces;
}

// The counter tells apart ids made in the same millisecond, and the time tells apart ids from
// before and after a restart, when the counter begins again. All prefixes share the one counter.
std::string ScriptedAgent::next_id(const char* prefix) {
  return std::string(prefix) + "-" + std::to_string(storage::now_ms()) + "-" + std::to_string(++counter_);
}

Step ScriptedAgent::done() const {
  Step step = event({{"type", "done"}});
  step.fill_done = true;
  return step;
}

// Adds no "done", because callers still append to the reply or place it inside a larger turn;
// whoever builds the turn has to end it.
std::vector<Step> ScriptedAgent::reply_steps(const std::string& markdown, bool with_summary) {
  std::vector<Step> steps;
  for (const std::string& piece : stream_pieces(markdown, kPieceSize))
    steps.push_back(event({{"type", "chunk"}, {"content", piece}}));
  if (with_summary) {
    const std::string head = first_words(markdown, 6);
    steps.push_back(event({{"type", "summary"},
                           {"summary", "A scripted answer from the local Velto agent."},
                           {"reply_head", head}}));
  }
  return steps;
}

// Announces the tool call first and searches only when the action step is played, so the result
// reflects the notes and files of that moment. The same call_id goes into the call and its result
// to pair them. The action holds copies of all it needs, as `request` is only a reference and may
// be gone by then.
std::vector<Step> ScriptedAgent::search_steps(const AgentRequest& request, const std::vector<std::string>& words) {
  const std::string query = joined(words);
  const std::string call_id = next_id("call");
  std::vector<Step> steps;
  steps.push_back(event({{"type", "tool_call"},
                         {"name", "vault"},
                         {"call_id", call_id},
                         {"args", {{"action", "search"}, {"query", query}}},
                         {"reasoning", "Your notes and files may already hold this."}}));
  steps.push_back(event({{"type", "tool_progress"}, {"name", "vault"}, {"detail", "Searching notes and files"}}));
  const vault::Owner owner{request.user_id, request.profile_id};
  steps.push_back(action(
      [this, owner, words, query, call_id]() {
        const auto found = tools_.data.search(owner, words, kItemsFound);
        json names = json::array();
        for (const auto& item : found) names.push_back({{"id", item.id}, {"name", item.name}, {"kind", item.kind}});
        std::vector<Step> next;
        next.push_back(event({{"type", "tool_result"},
                              {"name", "vault"},
                              {"call_id", call_id},
                              {"success", true},
                              {"output", json{{"query", query}, {"items", names}}.dump()}}));
        std::string reply;
        if (found.empty()) {
          reply = words.empty() ? "You have no notes or files yet."
                                : "I looked through your notes and files for **" + query +
                                      "** and found nothing that mentions it.";
          reply += "\n\nSay \"remember …\" and I will keep a note of it.";
        } else {
          reply = words.empty() ? std::string("Here are your newest notes and files:\n\n")
                                : "I found " + std::to_string(found.size()) +
                                      (found.size() == 1 ? " match" : " matches") + " for **" + query + "**:\n\n";
          for (const auto& item : found) reply += "- " + item.name + " (" + item.kind + ")\n";
          // Files that are not text (pictures, archives) are listed but have nothing to quote.
          const auto best = std::find_if(found.begin(), found.end(), [](const FoundItem& item) {
            return !trimmed(item.text).empty();
          });
          // The quoted item is the first in the search's order that has text. Its text came with
          // the search result, so the "read" call and its result are reported without fetching
          // anything again; the reply quotes the same excerpt the tool result shows.
          if (best != found.end()) {
            const std::string excerpt = excerpt_of(best->text);
            const std::string read_id = next_id("call");
            next.push_back(event({{"type", "tool_call"},
                                  {"name", "vault"},
                                  {"call_id", read_id},
                                  {"args", {{"action", "read"}, {"path", best->name}}}}));
            next.push_back(event(
                {{"type", "tool_result"}, {"name", "vault"}, {"call_id", read_id}, {"success", true}, {"output", excerpt}}));
            reply += "\n**" + best->name + "** says:\n\n" + quoted(excerpt);
          }
        }
        for (Step& step : reply_steps(reply, false)) next.push_back(std::move(step));
        return next;
      },
      pacing_ms_));
  return steps;
}

// The title is only the first six words, while the whole text is saved as the note.
std::vector<Step> ScriptedAgent::note_steps(const AgentRequest& request, const std::string& text) {
  const std::string call_id = next_id("call");
  const std::string title = first_words(text, 6);
  std::vector<Step> steps;
  steps.push_back(event({{"type", "tool_call"},
                         {"name", "vault"},
                         {"call_id", call_id},
                         {"args", {{"action", "upload"}, {"name", title}, {"kind", "note"}}},
                         {"detail", title}}));
  Step run;
  run.kind = Step::Kind::kAction;
  run.delay_ms = pacing_ms_;
  const std::string profile = request.profile_id;
  run.action = [this, profile, title, text, call_id]() {
    // Saving comes before the steps are built, so "success" and "Saved." are not produced if
    // save_note throws.
    tools_.data.save_note(profile, title, text);
    std::vector<Step> next;
    next.push_back(event({{"type", "tool_result"},
                          {"name", "vault"},
                          {"call_id", call_id},
                          {"success", true},
                          {"output", "Saved the note \"" + title + "\"."}}));
    for (Step& step : reply_steps("Saved. I will remember **" + title + "**; ask me to find it any time.", false))
      next.push_back(std::move(step));
    return next;
  };
  steps.push_back(std::move(run));
  return steps;
}

// Returns a single approval step that carries both outcomes: the call and the sending in on_allow,
// a short refusal in on_deny. Nothing is mailed while the plan is built.
std::vector<Step> ScriptedAgent::email_steps(const AgentRequest& request, const std::string& text) {
  const std::string approval_id = next_id("approval");
  const std::string subject = "From Velto: " + first_words(text, 6);
  // The same values fill the approval, the tool call and the mail itself, so what the user
  // approves is what gets sent.
  const json args = {{"to", request.user_email}, {"subject", subject}, {"body", text}};
  Step ask = event({{"type", "approval_request"}, {"id", approval_id}, {"tool", "gmail_write"}, {"args", args}});
  // event() builds a plain step to emit; changing its kind makes it a question with the two
  // branches filled in below.
  ask.kind = Step::Kind::kApproval;

  const std::string call_id = next_id("call");
  ask.on_allow.push_back(event({{"type", "tool_call"}, {"name", "gmail_write"}, {"call_id", call_id}, {"args", args}}));
  Step send;
  send.kind = Step::Kind::kAction;
  send.delay_ms = pacing_ms_;
  const std::string to = request.user_email;
  send.action = [this, to, subject, text, call_id]() {
    // Only ever the account's own address: the local agent never writes to anyone else.
    tools_.mailer.send({to, subject, text, std::nullopt, std::nullopt, storage::now_ms()});
    std::vector<Step> next;
    next.push_back(event({{"type", "tool_result"},
                          {"name", "gmail_write"},
                          {"call_id", call_id},
                          {"success", true},
                          {"output", "Sent to " + to + "."}}));
    for (Step& step : reply_steps("Sent. Look for **" + subject + "** in your inbox.", false))
      next.push_back(std::move(step));
    return next;
  };
  ask.on_allow.push_back(std::move(send));
  ask.on_deny = reply_steps("Okay, I did not send anything.", false);
  return {std::move(ask)};
}

// Asked anew for each turn, so changed preferences count from the next message. An empty source
// gives the defaults.
TurnPreferences ScriptedAgent::preferences_for(const std::string& profile_id) const {
  return tools_.preferences ? tools_.preferences(profile_id) : TurnPreferences{};
}

Step ScriptedAgent::action(std::function<std::vector<Step>()> work, int delay_ms) const {
  Step step;
  step.kind = Step::Kind::kAction;
  step.delay_ms = delay_ms;
  step.action = std::move(work);
  return step;
}

// The first branch that fits takes the message, so their order is a rule: "search with subagents
// for tea" goes to the helpers with the topic "tea", although it also holds "search". Each branch
// gives the work and the plan text that describes it; the wrapping after them is shared.
TurnPlan ScriptedAgent::plan_for(const AgentRequest& request) {
  const std::string text = trimmed(request.text);
  std::vector<Step> work;
  std::string plan_text;
  std::function<std::vector<json>()> on_end;
  if (auto helpers = after_keyword(text, {"subagents to", "subagents for", "subagents on", "subagents", "subagent"})) {
    const std::string topic = helpers->empty() ? "your question" : first_words(*helpers, 12);
    work = helper_steps(request, topic, on_end);
    plan_text = "1. Send two helpers out: one gathers what is known about **" + topic +
                "**, one checks it.\n2. Sum up what they report.";
  } else if (auto files = file_work(request, plan_text)) {
    // plan_text was handed to file_work by reference, so this branch sets none itself. When
    // file_work returns nothing, the tests below go on.
    work = std::move(*files);
  } else if (auto query = after_keyword(text, {"look for", "search for", "search", "find", "what do my", "what does my"});
             query && !query->empty()) {
    // A bare "find" has an empty query and falls through to the later branches. A query with no
    // words left that matter still comes here, and its plan and reply speak of the newest items.
    const std::vector<std::string> words = words_that_matter(*query);
    work = search_steps(request, words);
    plan_text = (words.empty() ? std::string("1. List your newest notes and files.")
                               : "1. Search your notes and files for **" + joined(words) + "**.") +
                "\n2. Open the best match and tell you what it says.";
  } else if (auto note = after_keyword(text, {"remember", "save a note", "note"}); note && !note->empty()) {
    work = note_steps(request, *note);
    plan_text = "1. Save a note: **" + first_words(*note, 6) + "**.";
  } else if (auto mail = after_keyword(text, {"email me", "mail me"}); mail) {
    // Unlike "find" and "remember", a bare "email me" is accepted; the message itself then becomes
    // the body.
    work = email_steps(request, mail->empty() ? text : *mail);
    plan_text = "1. Write the email.\n2. Ask you before sending it to " + request.user_email + ".";
  } else if (lower(text).find("code") != std::string::npos) {
    // "code" is looked for anywhere, even inside "decoder", so this comes after the whole-word
    // commands and cannot take a message from them.
    work = reply_steps(
        "Here are two ways to do it.\n\nIn Python:\n\n```python\ndef greet(name):\n    return f\"Hello, {name}!\"\n\n"
        "print(greet(\"Velto\"))\n```\n\nIn the shell:\n\n```bash\nname=Velto\necho \"Hello, $name!\"\n```\n\n"
        "And as JSON, should you need it as data:\n\n```json\n{ \"greeting\": \"Hello\", \"name\": \"Velto\" }\n```\n",
        true);
    plan_text = "1. Write the example in Python and in the shell.";
  } else {
    work = reply_steps("## About \"" + first_words(text, 8) +
                           "\"\n\nThis is the **local Velto agent**. It answers from a script, but it can:\n\n" +
                           kWhatICanDo + "\n```text\nYou said: " + text + "\n```\n",
                       true);
    plan_text = "1. Answer your message.";
  }
  // Added before the plan mode split below, so in plan mode the follow-ups and "done" wait for
  // approval together with the work.
  work.push_back(event({{"type", "followups"}, {"suggestions", kSuggestions}}));
  work.push_back(done());

  const TurnPreferences preferences = preferences_for(request.profile_id);
  TurnPlan plan;
  plan.model = preferences.model;
  plan.input_tokens = estimate_tokens(text);
  // Empty unless helper_steps filled it through its reference.
  plan.on_end = std::move(on_end);
  plan.steps.push_back(event({{"type", "status"}, {"status", "thinking"}}));
  // "off" answers at once; any other budget (or the platform's) thinks out loud first.
  if (preferences.reasoning_budget != "off")
    for (const std::string& piece : stream_pieces("Reading the message and deciding what to do.", kPieceSize))
      plan.steps.push_back(event({{"type", "reasoning_delta"}, {"content", piece}}));
  // The finished work moves into on_allow, and the turn stops at the question. The denied branch
  // needs a "done" of its own, because the one in `work` belongs to the allowed branch.
  if (request.plan_mode) {
    Step ask = event({{"type", "plan_request"}, {"id", next_id("plan")}, {"plan", plan_text}});
    ask.kind = Step::Kind::kApproval;
    ask.on_allow = std::move(work);
    ask.on_deny = reply_steps("Okay, I will leave it there. Tell me what to change in the plan.", false);
    ask.on_deny.push_back(done());
    plan.steps.push_back(std::move(ask));
  } else {
    for (Step& step : work) plan.steps.push_back(std::move(step));
  }
  // Called with what the user adds during the turn. The words are only repeated in a short reply
  // with its own "done"; they are not searched for keywords, so no tool runs because of them.
  plan.on_steer = [this](const std::string& content) {
    std::vector<Step> steps = reply_steps("Got it: " + trimmed(content) + ". I have taken that into account.", false);
    steps.push_back(done());
    return steps;
  };
  return plan;
}

// Takes the first word of the user's name, or says "Hi there!" when it is empty or blank. There is
// no message yet, so the tokens are those of an empty text, 200. Plan mode and the reasoning
// budget are not looked at here.
TurnPlan ScriptedAgent::opening(const AgentRequest& request) {
  const std::string name = first_words(request.user_name, 1);
  const std::string greeting = (name.empty() ? std::string("Hi there!") : "Hi " + name + "!") +
                               " I am Velto, your assistant. I can:\n\n" + kWhatICanDo +
                               "\nWhat would you like to start with? Write it below.";
  TurnPlan plan;
  plan.model = preferences_for(request.profile_id).model;
  plan.input_tokens = estimate_tokens("");
  plan.steps.push_back(event({{"type", "status"}, {"status", "thinking"}}));
  for (Step& step : reply_steps(greeting, false)) plan.steps.push_back(std::move(step));
  plan.steps.push_back(event({{"type", "followups"}, {"suggestions", kSuggestions}}));
  plan.steps.push_back(done());
  return plan;
}

// Gives a fixed closing reply and "done"; it neither replays steps of the stopped turn nor runs a
// tool. The request's text counts only towards the input tokens.
TurnPlan ScriptedAgent::carry_on(const AgentRequest& request) {
  TurnPlan plan;
  plan.model = preferences_for(request.profile_id).model;
  plan.input_tokens = estimate_tokens(request.text);
  plan.steps = reply_steps("Carrying on from where I stopped. That is everything now.", false);
  plan.steps.push_back(done());
  return plan;
}

}  // namespace velto::agent
