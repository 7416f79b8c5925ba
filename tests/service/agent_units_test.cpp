// The agent's pure pieces, linked directly: reading client frames, folding events into the
// stored message, reading scenario files, cutting text into stream deltas, reading commands
// and search words out of a request and summing up a conversation when it is compacted.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <variant>

#include <glib.h>

#include "agent/client_frame.h"
#include "agent/compaction.h"
#include "agent/scenario_library.h"
#include "agent/scripted_agent.h"
#include "agent/search_words.h"
#include "agent/turn_record.h"

namespace velto::agent {
namespace {

using nlohmann::json;

TEST(AgentClientFrames, RefusesEveryMalformedFrameWithAReason) {
  // Each row carries a single fault, so the expected reason cannot be mistaken for another. The
  // steer row, for example, has a well-formed id, which leaves its absent content as the thing
  // refused.
  const std::pair<const char*, const char*> cases[] = {
      {"not json at all", "not_json_object"},
      {"[1,2]", "not_json_object"},
      {"{}", "missing_type"},
      {R"({"type": 7})", "missing_type"},
      {R"({"type": "warp"})", "unknown_type"},
      {R"({"type": "message", "content": "hi"})", "bad_id"},
      {R"({"type": "message", "id": "", "content": "hi"})", "bad_id"},
      {R"({"type": "message", "id": 12, "content": "hi"})", "bad_id"},
      {R"({"type": "message", "id": "msg-1"})", "bad_content"},
      {R"({"type": "message", "id": "msg-1", "content": "   "})", "bad_content"},
      {R"({"type": "message", "id": "msg-1", "content": "hi", "voice": "yes"})", "bad_voice"},
      {R"({"type": "mode"})", "bad_plan"},
      {R"({"type": "mode", "plan": 1})", "bad_plan"},
      {R"({"type": "steer", "id": "msg-2"})", "bad_content"},
      {R"({"type": "unsteer"})", "bad_id"},
      {R"({"type": "approval", "id": "a-1"})", "bad_allow"},
  };
  for (const auto& [text, reason] : cases) {
    auto frame = read_client_frame(text);
    // This has to be an ASSERT: the std::get below throws when the variant holds a ClientFrame, so
    // an accepted row ends the test here with its text printed.
    ASSERT_TRUE(std::holds_alternative<FrameRefusal>(frame)) << text;
    EXPECT_EQ(std::get<FrameRefusal>(frame).reason, reason) << text;
  }
  // One id of 201 characters in an otherwise valid message, so its length is the one thing left to
  // refuse. The reason is not checked here.
  const std::string long_id(201, 'x');
  EXPECT_TRUE(std::holds_alternative<FrameRefusal>(
      read_client_frame(json{{"type", "message"}, {"id", long_id}, {"content", "hi"}}.dump())));
}

TEST(AgentClientFrames, ReadsEachFrameWithItsFields) {
  // std::get doubles as the acceptance check: if the frame is refused it throws
  // std::bad_variant_access, which fails the test.
  auto message = std::get<ClientFrame>(
      read_client_frame(R"({"type":"message","id":"msg-1-1","content":"Hello","voice":true})"));
  EXPECT_EQ(message.type, ClientFrame::Type::kMessage);
  EXPECT_EQ(message.id, "msg-1-1");
  EXPECT_EQ(message.content, "Hello");
  EXPECT_TRUE(message.voice);
  auto approval = std::get<ClientFrame>(read_client_frame(R"({"type":"approval","id":"a-1","allow":false})"));
  EXPECT_EQ(approval.type, ClientFrame::Type::kApproval);
  EXPECT_FALSE(approval.allow);
  EXPECT_TRUE(std::get<ClientFrame>(read_client_frame(R"({"type":"mode","plan":true})")).plan);
  EXPECT_EQ(std::get<ClientFrame>(read_client_frame(R"({"type":"continue"})")).type, ClientFrame::Type::kContinue);
}

TEST(AgentTurnRecord, BuildsTheStoredMessageFromStreamedEvents) {
  // The argument is the start time in milliseconds. The settling test below shows its use: started
  // at 1000 and settled at 5000, a turn lasts 4000.
  TurnRecord record(1000);
  // The events are applied in the order they would be streamed, and that order matters: a tool
  // call closes the text before it, progress carries no call_id, and a reset drops what was
  // written since the last tool activity.
  for (const json& event : std::vector<json>{
           {{"type", "reasoning_delta"}, {"content", "Let me "}},
           {{"type", "reasoning_delta"}, {"content", "look."}},
           {{"type", "chunk"}, {"content", "Checking "}},
           {{"type", "chunk"}, {"content", "first."}},
           {{"type", "tool_call"}, {"name", "vault"}, {"call_id", "c1"}, {"args", {{"action", "search"}}}},
           {{"type", "tool_call"}, {"name", "vault"}, {"call_id", "c2"}, {"args", {{"action", "read"}}}},
           {{"type", "tool_progress"}, {"name", "vault"}, {"detail", "Reading"}},
           {{"type", "tool_result"}, {"name", "vault"}, {"call_id", "c1"}, {"item_id", "item-1"}},
           {{"type", "tool_result"}, {"name", "vault"}, {"call_id", "c2"}, {"error", "No access."}},
           {{"type", "chunk"}, {"content", "Draft"}},
           {{"type", "chunk_reset"}},
           {{"type", "chunk"}, {"content", "Final answer."}},
           {{"type", "followups"}, {"suggestions", {"More"}}},
           {{"type", "summary"}, {"summary", "Short."}, {"reply_head", "Final"}},
           {{"type", "done"}, {"stop", "turn_budget"}, {"model", "m"}, {"output_tokens", 3}},
       })
    record.apply(event);
  const json& message = record.message();
  EXPECT_EQ(message["reasoning"], "Let me look.");
  // The first tool call moves "Checking first." out of the content and into the segments. "Draft"
  // comes later and is wiped by chunk_reset, so it reaches neither place, and the content is just
  // the text that followed the reset.
  EXPECT_EQ(message["segments"], json({"Checking first."}));
  EXPECT_EQ(message["content"], "Final answer.");
  ASSERT_EQ(message["tools"].size(), 2u);
  // Results find their call by call_id, since both calls are named "vault". The result for c1 has
  // no error and counts as done, its item_id stored as artifact_item_id; the error text of c2
  // becomes the reason.
  EXPECT_EQ(message["tools"][0]["status"], "done");
  EXPECT_EQ(message["tools"][0]["artifact_item_id"], "item-1");
  EXPECT_EQ(message["tools"][0]["action"], "search");
  EXPECT_EQ(message["tools"][1]["status"], "error");
  EXPECT_EQ(message["tools"][1]["reason"], "No access.");
  EXPECT_EQ(message["tools"][1]["detail"], "Reading");  // progress went to the newest running call
  EXPECT_EQ(message["followups"], json({"More"}));
  EXPECT_EQ(message["summary"], "Short.");
  EXPECT_EQ(message["stop"], "turn_budget");
  EXPECT_EQ(message["model"], "m");
  // The done event brings no time of its own and the test does not control the clock, so no exact
  // duration can be expected here.
  EXPECT_GE(message["durationMs"].get<long long>(), 0);
}

TEST(AgentTurnRecord, SettlingFailsRunningToolsAndKeepsFinishedOnes) {
  TurnRecord record(1000);
  // Call "a" gets its result before settling and call "b" never does, so settle() meets one
  // finished and one running tool. The text passed to it becomes the reason of the running one.
  record.apply({{"type", "tool_call"}, {"name", "vault"}, {"call_id", "a"}});
  record.apply({{"type", "tool_result"}, {"name", "vault"}, {"call_id", "a"}, {"success", true}});
  record.apply({{"type", "tool_call"}, {"name", "gmail_write"}, {"call_id", "b"}});
  record.settle(5000, "Stopped.");
  EXPECT_EQ(record.message()["tools"][0]["status"], "done");
  EXPECT_EQ(record.message()["tools"][1]["status"], "error");
  EXPECT_EQ(record.message()["tools"][1]["reason"], "Stopped.");
  // The settling time is stored as the message's own time, and the duration is counted from the
  // constructor's: 5000 - 1000 = 4000.
  EXPECT_EQ(record.message()["at"], 5000);
  EXPECT_EQ(record.message()["durationMs"], 4000);
}

TEST(AgentScenarios, RefusesFilesThatCannotBePlayed) {
  // The second value is a fragment that the error message must contain. Close codes 1005 and 999
  // are refused, although 1006 is accepted in the next test. An empty repeat text gets the same
  // "16 MiB" message as an oversized one. In the last row 20,000,000 bytes exceed 16 MiB
  // (16,777,216), and the nested value is reported by its event's position, counted from 1.
  const std::pair<json, const char*> cases[] = {
      {json::array(), "JSON object"},
      {{{"events", {{{"event", {{"type", "chunk"}}}}}}}, "trigger"},
      {{{"trigger", "x"}}, "events"},
      {{{"trigger", "x"}, {"events", json::array()}}, "events"},
      {{{"trigger", "x"}, {"match", "regex"}, {"events", {{{"raw", "a"}}}}}, "match"},
      {{{"trigger", "x"}, {"events", {{{"raw", "a"}, {"close", 1000}}}}}, "exactly one"},
      {{{"trigger", "x"}, {"events", {{{"close", 1005}}}}}, "close code"},
      {{{"trigger", "x"}, {"events", {{{"close", 999}}}}}, "close code"},
      {{{"trigger", "x"}, {"events", {{{"raw", 3}}}}}, "raw"},
      {{{"trigger", "x"}, {"events", {{{"raw", "a"}, {"delay_ms", -1}}}}}, "delay_ms"},
      {{{"trigger", "x"}, {"events", {{{"event", {{"output", "$repeat:lots:x"}}}}}}}, "count"},
      {{{"trigger", "x"}, {"events", {{{"event", {{"output", "$repeat:5:"}}}}}}}, "16 MiB"},
      {{{"trigger", "x"}, {"events", {{{"event", {{"a", {{"b", "$repeat:20000000:x"}}}}}}}}}, "event 1"},
  };
  for (const auto& [document, words] : cases) {
    try {
      // The parser must report every fault as std::runtime_error. Exceptions of nlohmann::json do
      // not derive from it, so one that slips out of the parser would escape the catch below and
      // fail the test.
      parse_scenario(document, "case.json");
      ADD_FAILURE() << "accepted " << document.dump();
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what();
    }
  }
}

TEST(AgentScenarios, PlaysEventsRawFramesAndClosesWithTimesFilledIn) {
  Scenario scenario = parse_scenario(
      {{"trigger", "  Limit ME "},
       {"match", "contains"},
       {"events",
        {{{"delay_ms", 5}, {"event", {{"type", "error"}, {"resets_at", "$in:60"}}}},
         {{"raw", "{oops"}},
         {{"close", 1006}}}}},
      "limit.json");
  // The trigger is stored trimmed and in lower case, which is what lets a request match it
  // whatever its capitals.
  EXPECT_EQ(scenario.trigger, "limit me");
  // Times are filled in here and not while parsing, so "$in:60" turns into a timestamp when the
  // steps are made.
  auto steps = scenario_steps(scenario);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].delay_ms, 5);
  const std::string resets = steps[0].event["resets_at"];
  // The length pins the format with milliseconds: 10 characters of date, the T, 12 of time and the
  // Z make 24.
  EXPECT_EQ(resets.size(), 24u) << resets;  // 2026-12-15T10:00:00.000Z
  EXPECT_EQ(resets.back(), 'Z');
  EXPECT_EQ(steps[1].kind, Step::Kind::kRaw);
  // Raw text is passed through without being parsed, so a scenario can send a frame that is broken
  // JSON.
  EXPECT_EQ(steps[1].raw, "{oops");
  EXPECT_EQ(steps[2].kind, Step::Kind::kClose);
  EXPECT_EQ(steps[2].close_code, 1006);
}

TEST(AgentScenarios, RepeatsMakeLongOutputsWhereverTheyStand) {
  // Repeats are placed at the top of the event and inside an array within an object, so the
  // expansion has to walk the whole event. The last string lacks the leading "$" and must stay as
  // it is.
  Scenario scenario = parse_scenario(
      {{"trigger", "long"},
       {"events",
        {{{"event",
           {{"type", "tool_result"},
            {"output", "$repeat:300000:0123456789"},
            {"args", {{"lines", {"$repeat:3:ab\n", "repeat:3:ab"}}}}}}}}}},
      "long.json");
  const auto steps = scenario_steps(scenario);
  ASSERT_EQ(steps.size(), 1u);
  const std::string output = steps[0].event["output"];
  // 300,000 repeats of 10 bytes give 3,000,000, so the ten bytes from offset 2,999,990 are the
  // last whole repeat.
  EXPECT_EQ(output.size(), 3000000u);
  EXPECT_EQ(output.substr(2999990), "0123456789");
  EXPECT_EQ(steps[0].event["args"]["lines"][0], "ab\nab\nab\n");
  EXPECT_EQ(steps[0].event["args"]["lines"][1], "repeat:3:ab");
  EXPECT_EQ(scenario.events[0]["event"]["output"], "$repeat:300000:0123456789") << "the scenario itself stays as written";
}

TEST(AgentScenarios, FolderFilesWinOverBuiltInsAndBadFilesAreSkipped) {
  // The process id keeps test processes running side by side out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("velto-scenarios-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    // Each stream is a temporary that is closed at the end of its own statement, so the files are
    // complete on disk before the library reads them. The trigger is that of a built-in scenario,
    // the broken b.json must not stop the loading, and c.txt is valid JSON under an extension that
    // is not read.
    std::ofstream(folder / "a.json") << R"({"trigger":"scenario: close 1011","events":[{"raw":"mine"}]})";
    std::ofstream(folder / "b.json") << "{ not json";
    std::ofstream(folder / "c.txt") << R"({"trigger":"ignored","events":[{"raw":"x"}]})";
  }
  ScenarioLibrary library(folder);
  // The folder goes away before the first match, so this also holds the library to reading its
  // files in the constructor.
  std::filesystem::remove_all(folder);
  const Scenario* mine = library.match("Scenario: Close 1011");
  ASSERT_NE(mine, nullptr);
  // A scenario read from a file is named after that file, which shows that the match is not the
  // built-in one.
  EXPECT_EQ(mine->name, "a.json");
  EXPECT_EQ(library.match("ignored"), nullptr);
  ASSERT_NE(library.match("scenario: close 1013"), nullptr);
  EXPECT_EQ(library.match("scenario: close 1013 please"), nullptr);  // exact unless "contains"
}

TEST(AgentStreaming, PiecesNeverSplitACharacterAndJoinBackToTheText) {
  // The text mixes characters of one, two (ü), three (東) and four (🙂) bytes in UTF-8, so cuts at
  // fixed byte offsets would land inside some of them.
  const std::string text = "Grüße aus Köln — 東京 and 🙂 emoji";
  for (std::size_t size : {1u, 2u, 5u, 24u}) {
    std::string joined;
    for (const std::string& piece : stream_pieces(text, size)) {
      ASSERT_FALSE(piece.empty());
      // Continuation bytes in UTF-8 look like 10xxxxxx, and the mask keeps the top two bits. In
      // "ü" (C3 BC) the second byte gives 0x80 and the first 0xC0. As no piece may start with such
      // a byte, none before it can end mid-character either.
      EXPECT_NE(static_cast<unsigned char>(piece[0]) & 0xC0, 0x80) << "piece starts mid-character";
      joined += piece;
    }
    EXPECT_EQ(joined, text);
  }
}

TEST(AgentRequests, TheUsersOwnWordsComeWithoutTheAttachmentBlocks) {
  // The item name holds a "]" of its own, so a block cannot be taken to end at the first closing
  // bracket.
  const std::string block =
      "[System: User attached vault items. Fetch each with the vault tool (action=fetch_content) before answering.\n"
      "- item_id=01HA name=Trip [draft] kind=note\n"
      "Labeling may still be in progress; tags can be read later via the vault tool (action=search).]";
  // Blocks are removed from the start of the message, several in a row if need be, along with the
  // blank lines after them. A block that never closes is left whole, and so is bracketed text
  // further in, down to the trailing newline.
  const struct {
    std::string content;
    std::string words;
  } cases[] = {
      {"Search for Lisbon", "Search for Lisbon"},
      {block + "\n\nHere is my packing list", "Here is my packing list"},
      {block + "\n\n[System: Another note.]\nWhat does it say?", "What does it say?"},
      {block, ""},
      {"[System: never closed", "[System: never closed"},
      {"Tell me about [System: things]\n", "Tell me about [System: things]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(words_of_user(c.content), c.words) << c.content;
}

TEST(AgentRequests, ASearchLooksForTheWordsThatMatter) {
  // Filler such as "my", "notes" and "about" is dropped, and the rest keeps its order and
  // spelling. "ferry's" loses its ending, "3" is dropped, and "ferry-times.txt" splits into three
  // words of which just "txt" is new. Repeats are found by case folding, where ß equals ss, so
  // "GRÜSSE" is a second "Grüße".
  const struct {
    std::string request;
    std::vector<std::string> words;
  } cases[] = {
      {"my notes about the ferry", {"ferry"}},
      {"ferry", {"ferry"}},
      {"my notes for Ferry times", {"Ferry", "times"}},
      {"notes say about the ferry?", {"ferry"}},
      {"the ferry's times, pier 3 (ferry-times.txt)", {"ferry", "times", "pier", "txt"}},
      {"Grüße aus Köln über GRÜSSE", {"Grüße", "aus", "Köln", "über"}},
      {"my notes", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(words_that_matter(c.request), c.words) << c.request;
}

TEST(AgentRequests, ACommandIsAWholeWordAnywhereInTheMessage) {
  // An empty optional means that no command was found. The colon after the keyword and the full
  // stop at the end are not part of the result, and in the fourth row the search passes over
  // "notes" and goes on to the real "note".
  const struct {
    std::string message;
    std::optional<std::string> after;
  } cases[] = {
      {"Note: buy milk", "buy milk"},
      {"please note the code is 42.", "the code is 42"},
      {"What do my trip notes say?", std::nullopt},
      {"my notes say: note this too", "this too"},
      {"keynote slides", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(after_keyword(c.message, {"note"}), c.after) << c.message;
}

TEST(AgentCompaction, AnEarlierSummaryStaysAndEachLaterExchangeAddsALine) {
  // One byte plus 100 characters of two bytes: they start at odd offsets, so the one at 119 covers
  // bytes 119 and 120.
  std::string long_line = "a";
  for (int i = 0; i < 100; ++i) long_line += "é";  // byte 120 is the middle of a character
  // The first pair is an earlier compaction, whose summary is carried over as it stands. The
  // second question starts with a blank line and a heading mark, and its reply has no content, so
  // the last non-blank segment speaks for it. The last reply is blank and gets no line.
  const std::vector<json> messages = {
      {{"role", "user"}, {"content", "Compact this conversation."}},
      {{"role", "assistant"}, {"content", "Here is the conversation so far, compacted:\n\n- You: a\n  - Velto: b\n"}},
      {{"role", "user"}, {"content", "\n## next question\nsecond line"}},
      {{"role", "assistant"}, {"content", ""}, {"segments", {"first step", "  ", "last words\nmore"}}},
      {{"role", "user"}, {"content", long_line}},
      {{"role", "assistant"}, {"content", "   "}},
  };
  const std::string summary = compacted_summary(messages);
  const std::string head = "Here is the conversation so far, compacted:\n\n- You: a\n  - Velto: b\n"
                           "- You: next question\n  - Velto: last words\n- You: ";
  ASSERT_EQ(summary.substr(0, head.size()), head) << summary;
  const std::string cut = summary.substr(head.size());
  EXPECT_TRUE(g_utf8_validate(cut.data(), static_cast<gssize>(cut.size()), nullptr)) << "cut at a whole character";
  EXPECT_EQ(cut.substr(cut.size() - 4), "…\n");
  // At most 119 bytes can be kept without splitting a character; the ellipsis takes 3 and the
  // newline 1, which makes 123, within the 124 allowed.
  EXPECT_LE(cut.size(), 120u + 4u);
  EXPECT_EQ(summary.find("Compact this conversation."), std::string::npos);

  EXPECT_FALSE(compacted_history({messages.begin(), messages.begin() + 3}, 1)) << "three messages are too few";
  const auto history = compacted_history(messages, 42);
  ASSERT_TRUE(history);
  // Six messages become two, in the same shape the input began with: a request and its summary.
  // That lets a later compaction carry this summary on.
  ASSERT_EQ(history->size(), 2u);
  // Comparing the whole object also rules out extra fields. The outer parentheses keep the macro
  // from splitting the braces at their commas.
  EXPECT_EQ((*history)[0], (json{{"role", "user"}, {"content", "Compact this conversation."}, {"at", 42}}));
  EXPECT_EQ((*history)[1]["content"], summary);
}

}  // namespace
}  // namespace velto::agent
