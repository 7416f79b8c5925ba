// Turns under interruption against the real service: stop, steering, sockets that drop or
// are closed with each code mid-turn, a restart of the service mid-turn, scenario files,
// the agent's start-up wait and the --dev socket faults. Nothing acknowledged may be lost.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "agent_test_support.h"

namespace velto::test {
namespace {

using nlohmann::json;

// Slow enough to act between two events of a turn.
const std::vector<std::string> kSlowTurns = {"--agent-pacing-ms", "60"};

// Plays chat turns against a real service and interrupts them at a chosen event. A typical test
// sends a message, waits with until for an event such as "chunk", interferes, waits for "done" and
// compares the stream with the stored messages. One slowly paced process serves all tests of this
// fixture, so each makes its own account; socket faults name no account, so a test has to use up
// or clear those it plants. The restart, start-up and scenario file tests run processes of their
// own because they need other flags or a second start.
class AgentTurns : public ::testing::Test {
 protected:
  // The process is held by pointer so that it starts before the first test of the suite and stops
  // after the last. The empty third field is the data directory, which the restart test sets
  // itself.
  static void SetUpTestSuite() { service_ = new ServiceProcess(ServiceProcess::Config{true, kSlowTurns, {}}); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  static ServiceProcess& service() { return *service_; }
  static ServiceProcess* service_;
};
ServiceProcess* AgentTurns::service_ = nullptr;

TEST_F(AgentTurns, StopEndsTheTurnAndStoresWhatWasSaid) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send(message_frame("msg-1-1", "Tell me everything"));
  auto before = chat->until("chunk");
  chat->send({{"type", "stop"}});
  auto after = chat->until("done");
  // The acknowledgement is searched for rather than expected first, since chunks sent before the
  // stop took effect may arrive ahead of it.
  auto ack = std::find_if(after.begin(), after.end(), [](const json& e) { return e["type"] == "stop_ack"; });
  ASSERT_NE(ack, after.end());
  EXPECT_EQ((*ack)["stopping"], true);
  EXPECT_EQ(count_of(after, "followups"), 0) << "nothing of the planned turn after the stop";
  // The full response covers the whole reply, so the chunks read before the stop have to be put in
  // front of those read after it. Comparing the later ones alone would fail.
  for (auto& e : after) before.push_back(e);
  const std::string said = joined_chunks(before);
  EXPECT_EQ(after.back()["full_response"], said);

  json stored = stored_messages(service(), who.token, "home");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1]["content"], said);
  EXPECT_TRUE(stored[1].contains("durationMs"));
  // The socket carries on normally.
  chat->send(message_frame("msg-1-2", "hi"));
  // An event left over from the stopped turn would come first here in place of "received".
  EXPECT_EQ(chat->until("done").front()["type"], "received");
}

TEST_F(AgentTurns, SteeringIsTakenAtTheNextStepAndStoredBetweenTheReplies) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send(message_frame("msg-2-1", "Tell me a story"));
  chat->until("chunk");
  chat->send({{"type", "steer"}, {"id", "msg-2-2"}, {"content", "make it short"}});
  auto events = chat->until("done");
  auto steered = std::find_if(events.begin(), events.end(), [](const json& e) { return e["type"] == "steered"; });
  ASSERT_NE(steered, events.end());
  EXPECT_EQ(*steered, (json{{"type", "steered"}, {"id", "msg-2-2"}, {"content", "make it short"}}));
  // Joined from the "steered" event onwards, so the words must turn up in the reply that follows
  // the steering, not in what was said before it.
  EXPECT_NE(joined_chunks(std::vector<json>(steered, events.end())).find("make it short"), std::string::npos);

  json stored = stored_messages(service(), who.token, "home");
  // The four are the question, the reply as far as it had got, the steering message and the reply
  // after it.
  ASSERT_EQ(stored.size(), 4u) << stored.dump(2);
  EXPECT_EQ(stored[0]["content"], "Tell me a story");
  EXPECT_EQ(stored[1]["role"], "assistant");
  // The time cannot be known beforehand, so it is copied from the stored message itself. The
  // comparison still pins the exact set of fields: the steering message's id, for one, is not
  // among them.
  EXPECT_EQ(stored[2], (json{{"role", "user"}, {"content", "make it short"}, {"at", stored[2]["at"]}}));
  EXPECT_NE(stored[3]["content"].get<std::string>().find("make it short"), std::string::npos);
}

TEST_F(AgentTurns, AnUnsteeredMessageIsNeitherAnsweredNorStored) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send(message_frame("msg-3-1", "Tell me a story"));
  chat->until("chunk");
  chat->send({{"type", "steer"}, {"id", "msg-3-2"}, {"content", "never mind"}});
  // Sent straight after the steer, so that both arrive before the turn reaches its next step. The
  // 60 ms pacing gives the room for that.
  chat->send({{"type", "unsteer"}, {"id", "msg-3-2"}});
  auto events = chat->until("done");
  EXPECT_EQ(count_of(events, "steered"), 0);
  EXPECT_EQ(stored_messages(service(), who.token, "home").size(), 2u);
}

TEST_F(AgentTurns, ASocketThatDropsMidTurnLetsTheTurnFinishAndAReconnectSeesTheRest) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send(message_frame("msg-4-1", "Tell me a long story"));
  chat->until("chunk");
  chat.reset();  // the window goes away mid-reply

  auto again = open_chat(service(), who.token);
  ASSERT_NE(again, nullptr);
  auto rest = again->until("done");
  EXPECT_GT(count_of(rest, "chunk"), 0) << "the reconnected socket receives the rest of the turn";
  pump_for(100);
  json stored = stored_messages(service(), who.token, "home");
  ASSERT_EQ(stored.size(), 2u);
  // The "done" event carries the whole reply, so this holds however many chunks had already gone
  // to the first socket.
  EXPECT_EQ(stored[1]["content"], rest.back()["full_response"]);
  EXPECT_TRUE(stored[1].contains("followups")) << "the turn played to its end";
}

TEST_F(AgentTurns, ScenarioClosesReachTheClientWithTheirCodes) {
  ChatAccount who = chat_account(service());
  // Code 1006 cannot be sent in a close frame; it stands for a connection that ended without one,
  // so that round checks a bare drop while the others check a code sent by the service.
  for (int code : {1000, 1006, 1011, 1013, 4429}) {
    const json message = message_frame("msg-5-" + std::to_string(code), "scenario: close " + std::to_string(code));
    EXPECT_EQ(raw_close_code(service().api(), chat_path(who.token), message.dump()), code);
  }
  // The 1006 scenario goes on after the drop; the reply was stored whole.
  pump_for(300);
  json stored = stored_messages(service(), who.token, "home");
  // The rounds above all wrote to the same chat, so the reply is looked for in the whole history
  // rather than at a fixed place.
  bool found = false;
  for (const json& message : stored)
    found |= message["content"] == "Dropping the line. The reply goes on without you.";
  EXPECT_TRUE(found) << stored.dump(2);
}

TEST_F(AgentTurns, BuiltInScenariosPlayMalformedFramesResetsAndLimits) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send(message_frame("msg-6-1", "Scenario: malformed frames"));
  auto frames = chat->until("done");
  // Index 0 is the acknowledgement of the message. The test client hands over a frame that is not
  // a JSON object as {"raw": text}, which covers "[1, 2, 3]" too although it is valid JSON.
  EXPECT_EQ(frames[1], (json{{"raw", "{this is not json"}}));
  EXPECT_EQ(frames[2], (json{{"raw", "[1, 2, 3]"}}));
  EXPECT_EQ(frames[3]["type"], "no_such_event");

  chat->send(message_frame("msg-6-2", "scenario: chunk reset"));
  EXPECT_EQ(count_of(chat->until("done"), "chunk_reset"), 1);
  json stored = stored_messages(service(), who.token, "home");
  EXPECT_EQ(stored.back()["content"], "The reply that stays.");

  chat->send(message_frame("msg-6-3", "scenario: usage limit"));
  // This turn ends in "error", so waiting for "done" would be waiting for the wrong event.
  const json error = chat->until("error").back();
  EXPECT_EQ(error["code"], "spend_limit_reached");
  EXPECT_EQ(error["limit"], "daily_spend_usd");
  // Timestamps in this fixed-width form sort as text in order of time, so a plain string
  // comparison is enough.
  EXPECT_GT(error["resets_at"].get<std::string>(), "2000-01-01T00:00:00.000Z");
  chat->send(message_frame("msg-6-4", "hello after the limit"));
  EXPECT_EQ(chat->until("done").front()["id"], "msg-6-4");
}

TEST_F(AgentTurns, ContinueCarriesOnAfterAStepLimit) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send(message_frame("msg-7-1", "scenario: turn budget"));
  EXPECT_EQ(chat->until("done").back()["stop"], "turn_budget");
  chat->send({{"type", "continue"}});
  auto more = chat->until("done");
  EXPECT_NE(joined_chunks(more).find("Carrying on"), std::string::npos);
  json stored = stored_messages(service(), who.token, "home");
  // The three are the question, the reply that hit its limit and the reply that carries on. The
  // limited one keeps its stop reason instead of being merged with the next.
  ASSERT_EQ(stored.size(), 3u) << "continue adds a reply, no user message";
  EXPECT_EQ(stored[1]["stop"], "turn_budget");
}

TEST_F(AgentTurns, DevFaultsRefuseUpgradesAndCloseSocketsAfterSomeEvents) {
  ChatAccount who = chat_account(service());
  // The number is a count of upgrades to refuse. The loop makes exactly two attempts to use it up,
  // since a refusal left over would hit the sockets opened further down.
  ASSERT_EQ(post_json(service().api() + "/dev/agent/socket-faults", {{"refuse", 2}}).status, 204);
  for (int i = 0; i < 2; ++i) {
    ChatClient::Refused refused;
    EXPECT_EQ(ChatClient::connect(chat_url(service().api(), who.token), &refused), nullptr);
    EXPECT_EQ(refused.status, 401);
  }
  ASSERT_EQ(post_json(service().api() + "/dev/agent/socket-faults",
                      {{"close", 1013}, {"after_events", 0}, {"times", 2}})
                .status,
            204);
  // With after_events 0 the socket closes before any event, so there is no message to send. Two
  // connections use up the two planned closes.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(raw_close_code(service().api(), chat_path(who.token), ""), 1013);
  // A drop after the handshake and the acknowledgement, before any of the reply.
  ASSERT_EQ(post_json(service().api() + "/dev/agent/socket-faults", {{"close", 1006}, {"after_events", 3}}).status,
            204);
  // The 3 in after_events counts session_start, status and the acknowledgement. The status is read
  // first so that the close falls right behind "received".
  auto dropped = ChatClient::connect(chat_url(service().api(), who.token));
  dropped->until("status");
  dropped->send(message_frame("msg-8-1", "hello"));
  EXPECT_EQ(dropped->until("received").back()["id"], "msg-8-1");
  EXPECT_EQ(dropped->wait_closed(), 1006);
  // The turn goes on without a socket; the new one may join it mid-way, but the repeated
  // message must not start a second one.
  auto fine = open_chat(service(), who.token);
  fine->send(message_frame("msg-8-1", "hello"));
  pump_for(3000);
  // A wait of 0 takes what has already arrived and stops at the first gap; the turn had its time
  // in the pause above. There may be no "done" at all, if the turn ended before this socket
  // joined.
  std::vector<json> seen;
  while (auto event = fine->next(0)) seen.push_back(*event);
  EXPECT_EQ(count_of(seen, "received"), 1);
  EXPECT_LE(count_of(seen, "done"), 1);
  json stored = stored_messages(service(), who.token, "home");
  ASSERT_EQ(stored.size(), 2u) << stored.dump(2);
  EXPECT_EQ(stored[0]["role"], "user");
  EXPECT_TRUE(stored[1].contains("followups")) << "the turn played to its end with nobody watching";

  // A code that is not supported is turned down when the fault is set.
  EXPECT_EQ(post_json(service().api() + "/dev/agent/socket-faults", {{"close", 1234}}).status, 400);
}

// A close planned after n events must let the peer read all n, even when frames of the peer
// are still unread on the service's side: ending the connection outright then resets it, and
// a reset may cost the peer the frames it had not read yet.
TEST_F(AgentTurns, APlannedCloseArrivesBehindEveryEventBeforeIt) {
  ChatAccount who = chat_account(service());
  const std::string faults = service().api() + "/dev/agent/socket-faults";
  // The message, then a long frame that is still waiting in the service's socket when the
  // acknowledgement of the message ends the connection.
  const std::vector<std::string> frames = {message_frame("msg-r-1", "hello").dump(), std::string(60000, 'x')};
  for (const int code : {1006, 1013}) {
    SCOPED_TRACE("close " + std::to_string(code));
    ASSERT_EQ(post_json(faults, {{"close", code}, {"after_events", 3}}).status, 204);
    const RawSocketEnd end = raw_chat(service().api(), chat_path(who.token), frames);
    ASSERT_EQ(end.texts.size(), 3u) << "session_start, status and the acknowledgement";
    EXPECT_EQ(json::parse(end.texts[2]).value("type", ""), "received");
    EXPECT_EQ(end.close_code, code);
    // Checked apart from the code because 1006 alone does not tell an orderly end without a close
    // frame from a reset.
    EXPECT_FALSE(end.reset) << "the connection was reset";
  }
}

// A close planned while upgrades are refused must land on the first socket let through, not
// on a refused attempt and not be lost when the refusals end.
TEST_F(AgentTurns, EndingTheRefusalsKeepsThePlannedClose) {
  ChatAccount who = chat_account(service());
  const std::string faults = service().api() + "/dev/agent/socket-faults";
  ASSERT_EQ(post_json(faults, {{"refuse", 100}}).status, 204);
  // Planning a close must add to the refusals and not replace them; the refused connection below
  // shows that they still hold.
  ASSERT_EQ(post_json(faults, {{"close", 4001}, {"after_events", 0}}).status, 204);
  ChatClient::Refused refused;
  EXPECT_EQ(ChatClient::connect(chat_url(service().api(), who.token), &refused), nullptr);
  EXPECT_EQ(refused.status, 401);

  EXPECT_EQ(send("DELETE", faults + "?only=everything").status, 400);
  // Without the filter's effect being limited to refusals, the 4001 below would be lost. Clearing
  // them is also needed because 100 refusals are far more than this test uses up.
  ASSERT_EQ(send("DELETE", faults + "?only=refusals").status, 204);
  EXPECT_EQ(raw_close_code(service().api(), chat_path(who.token), ""), 4001);
  EXPECT_NE(open_chat(service(), who.token), nullptr) << "the close was spent once";
}

TEST(AgentRestart, AMessageReceivedBeforeARestartIsKeptAndNotAnsweredTwice) {
  // Both processes need the same directory, so it is named here, with the process id to keep
  // parallel runs apart. It is emptied first because a failed assertion leaves it behind and
  // process ids come round again.
  const auto data = std::filesystem::temp_directory_path() / ("velto-agent-restart-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  ChatAccount who;
  {
    // At 300 ms a step the search is still running when the stop comes. The inner block ends this
    // process before the second opens the same data.
    ServiceProcess first(ServiceProcess::Config{true, {"--agent-pacing-ms", "300"}, data});
    who = chat_account(first);
    auto chat = open_chat(first, who.token);
    chat->send(message_frame("msg-9-1", "find the boiler manual"));
    chat->until("tool_call");  // stopped while the search is running
    first.stop();
  }
  ServiceProcess second(ServiceProcess::Config{true, {"--agent-pacing-ms", "2"}, data});
  json stored = stored_messages(second, who.token, "home");
  // Read before any socket is opened on the second process, so the broken-off turn must have been
  // settled without a client asking for it.
  ASSERT_EQ(stored.size(), 2u) << stored.dump(2);
  EXPECT_EQ(stored[0]["content"], "find the boiler manual");
  ASSERT_EQ(stored[1]["tools"].size(), 1u);
  EXPECT_EQ(stored[1]["tools"][0]["status"], "error") << "a tool call cut off by the restart is settled";

  auto chat = open_chat(second, who.token);
  chat->send(message_frame("msg-9-1", "find the boiler manual"));
  // If nothing arrives, value_or gives a null JSON value whose "type" is null, so the check fails
  // with a message instead of throwing.
  EXPECT_EQ(chat->next().value_or(json())["type"], "received");
  // At a pacing of 2 ms a second answer would be expected well within these 500 ms, which makes
  // the silence meaningful.
  EXPECT_FALSE(chat->sees("done", 500));
  EXPECT_EQ(stored_messages(second, who.token, "home").size(), 2u);
  std::filesystem::remove_all(data);
}

TEST(AgentStart, TheFirstSocketWaitsWhileTheAgentStarts) {
  ServiceProcess service(ServiceProcess::Config{true, {"--agent-start-ms", "400"}, {}});
  ChatAccount who = chat_account(service);
  EXPECT_EQ(get(service.api() + "/api/agent/config", bearer(who.token)).json()["data"]["status"], "starting");
  auto first = ChatClient::connect(chat_url(service.api(), who.token));
  EXPECT_EQ(first->next(), (json{{"type", "status"}, {"status", "waiting"}}));
  // Waits 200 ms, half of the start-up time set above, so that the silence is seen while the agent
  // is still starting.
  EXPECT_FALSE(first->next(200)) << "nothing until the agent has started";
  EXPECT_EQ(first->next().value_or(json())["type"], "session_start");
  // The second socket gets session_start as its first event, with no "waiting" before it: the wait
  // belongs to the agent's start, not to each connection.
  auto second = ChatClient::connect(chat_url(service.api(), who.token));
  EXPECT_EQ(second->next().value_or(json())["type"], "session_start");
}

TEST(AgentScenarioFiles, FilesFromTheScenarioFolderPlayExactly) {
  const auto folder = std::filesystem::path(VELTO_AGENT_SCENARIOS);
  ServiceProcess service(ServiceProcess::Config{true, {"--agent-scenarios", folder.string()}, {}});
  ChatAccount who = chat_account(service);
  auto chat = open_chat(service, who.token);
  chat->send(message_frame("msg-1", "please play the fixture"));
  // The scenario's last event has a type the service does not use elsewhere in these tests, and
  // the close with 1011 follows it, so there is no "done" to wait for.
  auto events = chat->until("mystery");
  EXPECT_EQ(events[1], (json{{"type", "chunk"}, {"content", "Exactly this."}}));
  EXPECT_EQ(events[2], (json{{"raw", "<<broken>>"}}));
  EXPECT_EQ(chat->wait_closed(), 1011);
  // The folder also holds a scenario that cannot be loaded. It is skipped with a line in the log
  // and must not keep the others from playing.
  EXPECT_NE(service.log().find("skipped the scenario"), std::string::npos) << "the broken fixture is reported";
}

}  // namespace
}  // namespace velto::test
