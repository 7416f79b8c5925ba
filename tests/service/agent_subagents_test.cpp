// Helpers ("subagents") against the real service: a turn that sends work out streams each
// helper's start, progress and end on the socket, the roster and each helper's transcript
// can be read back, and one helper can be stopped while the other finishes.

#include <gtest/gtest.h>

#include "agent_test_support.h"

namespace velto::test {
namespace {

using nlohmann::json;

// Follows work that a chat turn hands to helpers from three sides: the events on the parent's
// socket, the HTTP calls that list, read or stop a helper, and the stored messages. A test sends a
// message asking for subagents, takes the child ids out of the events and passes them to read and
// stop, while roster goes by the parent thread. These calls take the caller's token as an
// argument, so the same id can also be tried from another account. One process serves the suite,
// and each test brings a new account.
class Subagents : public ::testing::Test {
 protected:
  // Slow enough for a stop call to land while the helpers work.
  static void SetUpTestSuite() {
    service_ = new ServiceProcess(ServiceProcess::Config{true, {"--agent-pacing-ms", "25"}, {}});
  }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  static ServiceProcess& service() { return *service_; }
  static ServiceProcess* service_;

  static Reply roster(const std::string& token, const std::string& thread) {
    return get(service().api() + "/api/agent/sessions/" + thread + "/subagents", bearer(token));
  }
  static Reply read(const std::string& token, const std::string& child) {
    return get(service().api() + "/api/agent/subagents/" + child, bearer(token));
  }
  static Reply stop(const std::string& token, const std::string& child) {
    return post_json(service().api() + "/api/agent/subagents/" + child + "/stop", json::object(), bearer(token));
  }
};
ServiceProcess* Subagents::service_ = nullptr;

// Keeps the order of the events. The default "" lets an event without a type drop out quietly
// instead of failing the lookup.
std::vector<json> of_type(const std::vector<json>& events, const std::string& type) {
  std::vector<json> out;
  for (const auto& event : events)
    if (event.value("type", "") == type) out.push_back(event);
  return out;
}

TEST_F(Subagents, ATurnSendsWorkOutAndReportsEachHelperToTheEnd) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token, "&session_id=research");
  chat->send(message_frame("msg-1-1", "Use subagents to compare green and black tea"));
  // Waits longer than the default, because the helpers' work at the slower pacing all falls inside
  // this one turn.
  const auto events = chat->until("done", 20000);

  const auto calls = of_type(events, "tool_call");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0]["name"], "spawn_subagents");
  EXPECT_EQ(calls[0]["args"]["tasks"].size(), 2u);

  const auto updates = of_type(events, "subagent");
  ASSERT_EQ(updates.size(), 4u) << "each helper starts and ends";
  // Events of the two helpers may be mixed together, so phases are grouped by child id; within one
  // helper the order still counts.
  std::map<std::string, std::vector<std::string>> phases;
  for (const auto& update : updates) {
    phases[update["child_id"]].push_back(update["phase"]);
    EXPECT_TRUE(update["usage"].contains("input_tokens"));
    EXPECT_TRUE(update["usage"]["cost_usd"].is_number());
  }
  ASSERT_EQ(phases.size(), 2u);
  for (const auto& [child, seen] : phases) EXPECT_EQ(seen, (std::vector<std::string>{"running", "done"})) << child;

  // Each helper's progress: a tool call, its result, then its answer in chunks.
  for (const auto& [child, seen] : phases) {
    std::vector<std::string> kinds;
    std::string text;
    for (const auto& frame : of_type(events, "subagent_frame")) {
      if (frame["child_id"] != child) continue;
      const std::string kind = frame["frame"]["type"];
      // Chunks next to each other count as one step, while the text below gathers them all for
      // comparison with the read result and the transcript.
      if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
      if (kind == "chunk") text += frame["frame"]["content"].get<std::string>();
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"tool_call", "tool_result", "chunk"})) << child;
    const json detail = read(who.token, child).json();
    EXPECT_EQ(detail["status"], "done");
    EXPECT_EQ(detail["result"]["text"], text) << "the read result is what the helper streamed";
    EXPECT_NE(text.find("green and black tea"), std::string::npos) << text;

    // Its own transcript: the task it was given and what it answered.
    const json transcript = stored_messages(service(), who.token, child);
    ASSERT_EQ(transcript.size(), 2u) << child;
    EXPECT_EQ(transcript[0]["role"], "user");
    EXPECT_EQ(transcript[1]["content"], text);
    EXPECT_EQ(transcript[1]["tools"][0]["name"], "vault");
  }

  const json listed = roster(who.token, "research").json()["subagents"];
  ASSERT_EQ(listed.size(), 2u);
  // The roster has a fixed order, with the researcher ahead of the reviewer.
  EXPECT_EQ(listed[0]["role"], "researcher");
  EXPECT_EQ(listed[1]["role"], "reviewer");
  for (const auto& entry : listed) {
    EXPECT_EQ(entry["status"], "done");
    EXPECT_TRUE(phases.count(entry["child_id"]));
  }

  // The turn's own record: the spawn call finished, and the helpers' threads are not listed
  // among the conversations.
  const json stored = stored_messages(service(), who.token, "research");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1]["tools"][0]["name"], "spawn_subagents");
  EXPECT_EQ(stored[1]["tools"][0]["status"], "done");
  const json sessions = get(service().api() + "/api/agent/api/sessions", bearer(who.token)).json();
  // Three threads hold messages by now, the parent and two helpers, but only the parent is
  // counted.
  EXPECT_EQ(sessions["total"], 1);
  EXPECT_EQ(sessions["sessions"][0]["session_id"], "research");

  // A finished helper answers 409, unlike a cancelled one, where a second stop still returns 200.
  EXPECT_EQ(stop(who.token, listed[0]["child_id"]).status, 409) << "a finished helper cannot be stopped";
}

TEST_F(Subagents, OneHelperCanBeStoppedWhileTheOtherFinishes) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send(message_frame("msg-2-1", "subagents on the boiler manual"));
  // Returns at the first helper event, when that helper has only just started and there is still
  // work left to stop.
  const auto first = chat->until("subagent");
  const std::string child = first.back()["child_id"];

  Reply stopped = stop(who.token, child);
  ASSERT_EQ(stopped.status, 200) << stopped.body;
  EXPECT_EQ(stopped.json()["status"], "cancelled");
  EXPECT_EQ(stop(who.token, child).status, 200) << "stopping again changes nothing and is no error";

  const auto rest = chat->until("done", 20000);
  // Later updates overwrite earlier ones, so each helper is left with its final phase.
  std::map<std::string, std::string> last_phase;
  for (const auto& update : of_type(rest, "subagent")) last_phase[update["child_id"]] = update["phase"];
  EXPECT_EQ(last_phase[child], "cancelled");
  int done = 0;
  // The comparison adds 1 or 0, so one "cancelled" and one "done" give 1.
  for (const auto& [id, phase] : last_phase) done += phase == "done";
  EXPECT_EQ(done, 1) << "the other helper went on";
  // Stopping a helper does not stop the turn: it still reaches done, and its reply says that one
  // part is incomplete.
  EXPECT_NE(joined_chunks(rest).find("stopped before it finished"), std::string::npos);

  EXPECT_EQ(read(who.token, child).json()["status"], "cancelled");
  ChatAccount stranger = chat_account(service());
  // Another account gets the same 404 as for an id that does not exist, so the answer does not
  // reveal that the helper is real.
  EXPECT_EQ(read(stranger.token, child).status, 404) << "another account's helper is unknown";
  EXPECT_EQ(stop(stranger.token, child).status, 404);
  // The roster is looked up by thread name, and "home" is the stranger's own default thread too,
  // so the answer is an empty list and not a 404.
  EXPECT_EQ(roster(stranger.token, "home").json()["subagents"], json::array());
  EXPECT_EQ(read(who.token, "01J0000000000000000000000").status, 404);
}

TEST_F(Subagents, StoppingTheTurnStopsItsHelpers) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send(message_frame("msg-3-1", "subagents for my tax papers"));
  // A progress frame shows that a helper is already at work, so the stop that follows reaches
  // running helpers.
  chat->until("subagent_frame");
  chat->send({{"type", "stop"}});
  const auto rest = chat->until("done");
  std::vector<json> cancelled;
  // The turn's done comes before the helpers' cancelled updates, so these are read separately, one
  // for each helper. A missing update leaves the list short and fails the count below.
  for (int i = 0; i < 2; ++i)
    if (auto event = chat->next(2000)) cancelled.push_back(*event);
  ASSERT_EQ(cancelled.size(), 2u);
  for (const auto& event : cancelled) {
    EXPECT_EQ(event["type"], "subagent");
    EXPECT_EQ(event["phase"], "cancelled");
  }
  // The roster must agree with the socket, so the cancelled state was recorded and not just
  // announced.
  const json listed = roster(who.token, "home").json()["subagents"];
  ASSERT_EQ(listed.size(), 2u);
  for (const auto& entry : listed) EXPECT_EQ(entry["status"], "cancelled");
}

TEST_F(Subagents, AnIncognitoChatSendsNothingOut) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token, "&incognito=true");
  chat->send(message_frame("msg-4-1", "use subagents to plan a trip"));
  const auto events = chat->until("done");
  // The turn still completes and answers by itself; the reply mentions incognito instead of any
  // helper being started.
  EXPECT_EQ(count_of(events, "subagent"), 0);
  EXPECT_NE(joined_chunks(events).find("incognito"), std::string::npos);
}

}  // namespace
}  // namespace velto::test
