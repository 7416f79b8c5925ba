// The chat socket against the real service: the upgrade gate, the handshake, a whole turn
// and how it is stored, exactly-once delivery of messages, stop, steering, approvals, plan
// mode, malformed frames, the per-account socket limit and the limits on turns waiting.

#include <gtest/gtest.h>

#include "agent_test_support.h"

namespace velto::test {
namespace {

using nlohmann::json;

// Runs one service process for the whole suite and drives it through real chat sockets. A typical
// test makes its own account, opens a socket, sends message frames and reads events with until,
// which returns everything up to and including the awaited type; then it compares those events
// with what HTTP calls report as stored. Because the process is shared, tests are kept apart by
// their fresh accounts. The cap of three sockets in the start flags is the number the socket limit
// test counts against. The turn limits need other flags, so that test starts a process of its own
// outside this fixture.
class AgentSocket : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service_ = new ServiceProcess(ServiceProcess::Config{true, {"--agent-pacing-ms", "2", "--agent-max-sockets", "3"}, {}});
  }
  // The suite owns the process through a raw pointer, so it has to be deleted here; setting it to
  // null leaves no stale address behind.
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  static ServiceProcess& service() { return *service_; }
  static ServiceProcess* service_;
};
// A static member that is not inline needs this one definition outside the class. It stays null
// until SetUpTestSuite has run, so service() may only be called from inside a test.
ServiceProcess* AgentSocket::service_ = nullptr;

TEST_F(AgentSocket, RefusesABadTokenAtTheUpgradeWithoutAHandshake) {
  ChatAccount who = chat_account(service());
  std::string tampered = who.token;
  // Changes one character close to the end, which in a JWT lies in the signature. The very last
  // character is a poor choice, because some of its bits can be unused in base64url and a change
  // there may decode to the same bytes. The condition guarantees a real change: 'A' becomes 'B'
  // and anything else becomes 'A'.
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  const std::pair<std::string, std::string> cases[] = {
      {"no token", service().api() + "/api/agent/ws/chat"},
      {"garbage", chat_url(service().api(), "not-a-jwt")},
      {"tampered signature", chat_url(service().api(), tampered)},
      {"session token instead of access token", chat_url(service().api(), who.account.session_token)},
  };
  for (const auto& [name, url] : cases) {
    ChatClient::Refused refused;
    std::string ws = url;
    if (ws.rfind("http", 0) == 0) ws.replace(0, 4, "ws");
    EXPECT_EQ(ChatClient::connect(ws, &refused), nullptr) << name;
    // An HTTP status shows that the refusal was the answer to the upgrade request itself, so no
    // socket was ever opened and closed again.
    EXPECT_EQ(refused.status, 401) << name;
  }
  // The unchanged token still gets in, so the refusals above are due to the bad tokens and not to
  // a service that turns everyone away.
  EXPECT_NE(open_chat(service(), who.token), nullptr);
}

TEST_F(AgentSocket, HandshakeNamesTheThreadAndWhetherItWasResumed) {
  ChatAccount who = chat_account(service());
  // Connects directly because open_chat reads the two handshake frames itself: in other tests the
  // first next() after it already returns the answer to a sent frame.
  auto chat = ChatClient::connect(chat_url(service().api(), who.token));
  ASSERT_NE(chat, nullptr);
  auto start = chat->next();
  ASSERT_TRUE(start);
  // Comparing whole objects also fails on an extra field, not just on a wrong value. No session_id
  // was given, so the thread falls back to "home".
  EXPECT_EQ(*start, (json{{"type", "session_start"}, {"session_id", "home"}, {"resumed", false},
                          {"message_count", 0}, {"incognito", false}}));
  EXPECT_EQ(chat->next(), (json{{"type", "status"}, {"status", "ready"}}));
  chat->send(message_frame("msg-1-1", "hello"));
  chat->until("done");
  chat->close();

  // The id decodes to "home" with a space on each side and must still reach the same thread, so
  // the service has to trim it.
  auto again = ChatClient::connect(chat_url(service().api(), who.token, "&session_id=%20home%20&tz=Europe%2FBerlin&tz_offset=60"));
  ASSERT_NE(again, nullptr);
  auto resumed = again->next();
  EXPECT_EQ((*resumed)["session_id"], "home");
  EXPECT_EQ((*resumed)["resumed"], true);
  // One finished turn stores two messages, the user's and the assistant's, so the count has gone
  // from 0 to 2.
  EXPECT_EQ((*resumed)["message_count"], 2);
}

TEST_F(AgentSocket, StreamsAWholeTurnInOrderAndStoresItInTheStoredShape) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token, "&session_id=task-42");
  chat->send(message_frame("msg-10-1", "Tell me about yourself"));
  auto events = chat->until("done");

  // The number of deltas and chunks is not fixed, so runs of one type are reduced to a single
  // entry: received, status, chunk, chunk, done gives received, status, chunk, done. A type that
  // returns after a different one is listed twice and fails the comparison.
  std::vector<std::string> order;
  for (const auto& event : events)
    if (order.empty() || order.back() != event["type"]) order.push_back(event["type"]);
  EXPECT_EQ(order, (std::vector<std::string>{"received", "status", "reasoning_delta", "chunk", "summary", "followups",
                                             "done"}));
  EXPECT_EQ(events.front(), (json{{"type", "received"}, {"id", "msg-10-1"}}));
  const std::string reply = joined_chunks(events);
  EXPECT_NE(reply.find("```"), std::string::npos) << reply;
  const json& done = events.back();
  EXPECT_EQ(done["model"], "velto-local-1");
  EXPECT_GT(done["input_tokens"].get<int>(), 0);
  EXPECT_GT(done["output_tokens"].get<int>(), 0);
  // The joined chunks, full_response and the stored content must be the same text, so a chunk lost
  // or doubled on the way to the client shows up here.
  EXPECT_EQ(done["full_response"], reply);

  json stored = stored_messages(service(), who.token, "task-42");
  // An assertion rather than an expectation, because the lines below index both entries.
  ASSERT_EQ(stored.size(), 2u) << stored.dump();
  EXPECT_EQ(stored[0]["role"], "user");
  EXPECT_EQ(stored[0]["content"], "Tell me about yourself");
  EXPECT_EQ(stored[1]["role"], "assistant");
  EXPECT_EQ(stored[1]["content"], reply);
  EXPECT_FALSE(stored[1]["reasoning"].get<std::string>().empty());
  EXPECT_EQ(stored[1]["followups"].size(), 3u);
  // Equal times are allowed, since a quick turn may start and end on the same clock reading.
  EXPECT_GE(stored[1]["at"].get<long long>(), stored[1]["startedAt"].get<long long>());
  EXPECT_TRUE(stored[1].contains("durationMs"));
}

TEST_F(AgentSocket, AMessageSentAgainIsAcknowledgedButStoredAndAnsweredOnce) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send(message_frame("msg-20-1", "first"));
  chat->send(message_frame("msg-20-1", "first"));
  auto events = chat->until("done");
  // The first done proves little by itself, because a second answer would only come after it.
  // Waiting and then draining until next finds nothing brings any such answer into the counts.
  pump_for(200);
  while (auto more = chat->next(50)) events.push_back(*more);
  EXPECT_EQ(count_of(events, "received"), 2);
  EXPECT_EQ(count_of(events, "done"), 1);

  // The outbox sends it once more after a reconnect, this time on another thread.
  chat->close();
  auto again = open_chat(service(), who.token, "&session_id=other");
  // This id was answered on "home" over a socket that is now closed, so the service has to
  // remember ids beyond a single socket and a single thread.
  again->send(message_frame("msg-20-1", "first"));
  again->send(message_frame("msg-20-2", "second"));
  auto after = again->until("done");
  // The repeat was sent first, so its acknowledgement must lead. The one done that follows belongs
  // to msg-20-2.
  EXPECT_EQ(after.front(), (json{{"type", "received"}, {"id", "msg-20-1"}}));
  EXPECT_EQ(count_of(after, "received"), 2);
  EXPECT_EQ(count_of(after, "done"), 1);

  json home = stored_messages(service(), who.token, "home");
  json other = stored_messages(service(), who.token, "other");
  // Two messages in each thread: the repeat added nothing to "home" and left nothing in "other",
  // which begins with "second".
  ASSERT_EQ(home.size(), 2u);
  ASSERT_EQ(other.size(), 2u);
  EXPECT_EQ(other[0]["content"], "second");
}

TEST_F(AgentSocket, MalformedFramesAreRefusedAndTheSocketStaysUseful) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  const std::pair<std::string, std::string> cases[] = {
      {"{not json", "not_json_object"},
      {R"({"type":"message","content":"no id"})", "bad_id"},
      {R"({"type":"mode","plan":"yes"})", "bad_plan"},
      {R"({"type":"teleport"})", "unknown_type"},
      {R"({"type":"approval","id":"nobody-asked","allow":true})", "unknown_approval"},
  };
  // Each bad frame must draw exactly one answer. An extra one would be read in the next pass and
  // put every later reason out of step.
  for (const auto& [text, reason] : cases) {
    chat->send_text(text);
    auto answer = chat->next();
    ASSERT_TRUE(answer) << text;
    EXPECT_EQ(*answer, (json{{"type", "frame_rejected"}, {"reason", reason}})) << text;
  }
  chat->send_binary("\x01\x02");
  // If no answer comes, value_or supplies a null json whose "reason" is null too, so the check
  // fails cleanly instead of reading an empty optional.
  EXPECT_EQ(chat->next().value_or(json())["reason"], "binary_frame");
  chat->send(message_frame("msg-30-1", "still there?"));
  auto events = chat->until("done");
  EXPECT_EQ(events.front()["type"], "received");
  EXPECT_TRUE(chat->is_open());
}

TEST_F(AgentSocket, StopWithoutATurnIsAcknowledgedAsNothingToStop) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send({{"type", "stop"}});
  // A stop is answered even when nothing is running; false tells the client that there is no turn
  // whose end it should wait for.
  EXPECT_EQ(chat->next(), (json{{"type", "stop_ack"}, {"stopping", false}}));
}

TEST_F(AgentSocket, SavedNotesAreFoundByTheSearchToolOfTheSameProfileOnly) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send(message_frame("msg-40-1", "Remember that the boiler code is 4711"));
  auto saved = chat->until("done");
  // find_if returns end() when the turn made no tool call, so the assertion has to come before the
  // iterator is used.
  auto call = std::find_if(saved.begin(), saved.end(), [](const json& e) { return e["type"] == "tool_call"; });
  ASSERT_NE(call, saved.end());
  EXPECT_EQ((*call)["name"], "vault");
  EXPECT_EQ((*call)["args"]["action"], "upload");

  chat->send(message_frame("msg-40-2", "find boiler code"));
  auto found = chat->until("done");
  std::vector<json> results;
  for (const auto& e : found)
    if (e["type"] == "tool_result") results.push_back(e);
  ASSERT_EQ(results.size(), 2u);  // the search, then reading the note it found
  // The output field is a string that itself holds JSON, so it needs a second parse before its
  // items can be counted.
  const json listing = json::parse(results[0]["output"].get<std::string>());
  ASSERT_EQ(listing["items"].size(), 1u);
  EXPECT_EQ(listing["items"][0]["kind"], "note");
  // The question does not contain 4711, so finding it in the second result shows that the saved
  // note itself was read.
  EXPECT_NE(results[1]["output"].get<std::string>().find("4711"), std::string::npos);
  EXPECT_NE(joined_chunks(found).find("4711"), std::string::npos);
  json stored = stored_messages(service(), who.token, "home");
  // Entries 0 and 1 are the saving turn and 2 is the search question, so 3 is the answer that
  // carries the tool calls.
  EXPECT_EQ(stored[3]["tools"][0]["status"], "done");

  ChatAccount stranger = chat_account(service());
  auto theirs = open_chat(service(), stranger.token);
  theirs->send(message_frame("msg-41-1", "find boiler code"));
  auto nothing = theirs->until("done");
  // The same query on the same service must list no items for another account, even though the
  // note exists.
  for (const auto& e : nothing) {
    if (e["type"] == "tool_result") {
      EXPECT_EQ(json::parse(e["output"].get<std::string>())["items"].size(), 0u);
    }
  }
}

TEST_F(AgentSocket, AnOutsideActionWaitsForApprovalAndHappensOnlyWhenAllowed) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  // The refused pass has to come first. Each pass looks at the newest mail, so in the other order
  // the mail sent by the allowed pass would still be there when the refused pass expects none.
  for (bool allow : {false, true}) {
    const std::string id = allow ? "msg-50-2" : "msg-50-1";
    chat->send(message_frame(id, "Email me the shopping list: eggs, milk"));
    auto asked = chat->until("approval_request");
    const json& request = asked.back();
    EXPECT_EQ(request["tool"], "gmail_write");
    EXPECT_EQ(request["args"]["to"], who.account.email);
    pump_for(100);
    EXPECT_FALSE(chat->sees("chunk", 50)) << "the turn must wait for the answer";
    chat->send({{"type", "approval"}, {"id", request["id"]}, {"allow", allow}});
    auto rest = chat->until("done");
    EXPECT_EQ(count_of(rest, "tool_result"), allow ? 1 : 0);
    json mail = latest_mail(service(), who.account.email);
    // An empty mailbox and a newest mail about something else both count as not mailed. rfind with
    // position 0 only matches at the start of the subject.
    const bool mailed = !mail.is_null() && mail["subject"].get<std::string>().rfind("From Velto", 0) == 0;
    EXPECT_EQ(mailed, allow);
    EXPECT_NE(joined_chunks(rest).find(allow ? "Sent." : "did not send"), std::string::npos);
  }
}

TEST_F(AgentSocket, PlanModeAsksForThePlanFirst) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token);
  chat->send({{"type", "mode"}, {"plan", true}});
  // The mode is echoed back and then stays on for this socket: both passes below get a plan
  // request without switching it on again.
  EXPECT_EQ(chat->next(), (json{{"type", "mode"}, {"plan", true}}));
  for (bool allow : {true, false}) {
    chat->send(message_frame(allow ? "msg-60-1" : "msg-60-2", "remember to water the plants"));
    auto asked = chat->until("plan_request");
    // No tool may run before the plan is answered. The answer uses the same approval frame as a
    // single tool call, matched by the id of the request.
    EXPECT_EQ(count_of(asked, "tool_call"), 0);
    EXPECT_NE(asked.back()["plan"].get<std::string>().find("Save a note"), std::string::npos);
    chat->send({{"type", "approval"}, {"id", asked.back()["id"]}, {"allow", allow}});
    auto rest = chat->until("done");
    EXPECT_EQ(count_of(rest, "tool_call"), allow ? 1 : 0);
  }
  chat->send({{"type", "mode"}, {"plan", false}});
  EXPECT_EQ(chat->next(), (json{{"type", "mode"}, {"plan", false}}));
  chat->send(message_frame("msg-60-3", "hi"));
  EXPECT_EQ(count_of(chat->until("done"), "plan_request"), 0);
}

TEST_F(AgentSocket, IncognitoConversationsAreNeverStored) {
  ChatAccount who = chat_account(service());
  auto chat = ChatClient::connect(chat_url(service().api(), who.token, "&incognito=true"));
  auto start = chat->next();
  EXPECT_EQ((*start)["incognito"], true);
  const std::string thread = (*start)["session_id"];
  EXPECT_EQ(thread.rfind("incognito-", 0), 0u);
  // Reads the "ready" frame that open_chat would otherwise have taken, so the events collected
  // later belong to the turn alone.
  chat->until("status");
  chat->send(message_frame("msg-70-1", "a secret"));
  // The repeat must be recognised although nothing is stored. Both acknowledgements are counted up
  // to done, so the second copy has to be taken in while the first is still being answered.
  chat->send(message_frame("msg-70-1", "a secret"));
  auto events = chat->until("done");
  EXPECT_EQ(count_of(events, "received"), 2);
  EXPECT_TRUE(stored_messages(service(), who.token, thread).empty());
  // The list covers the whole account, so a total of 0 also rules out a conversation stored under
  // some other name.
  Reply list = get(service().api() + "/api/agent/api/sessions", bearer(who.token));
  EXPECT_EQ(list.json()["total"], 0);
}

TEST_F(AgentSocket, TheOtherWindowsOfAProfileSeeThatAThreadIsWorking) {
  ChatAccount who = chat_account(service());
  auto working = open_chat(service(), who.token, "&session_id=wf-7");
  auto watching = open_chat(service(), who.token);
  working->send(message_frame("msg-80-1", "hello"));
  working->until("done");
  // The turn is already over, but its notices are still waiting unread on this socket, so they are
  // read in the order sent: working true, then false.
  auto first = watching->until("thread_activity");
  EXPECT_EQ(first.back()["session_id"], "wf-7");
  EXPECT_EQ(first.back()["working"], true);
  EXPECT_EQ(first.back()["author"]["kind"], "agent");
  EXPECT_EQ(watching->until("thread_activity").back()["working"], false);
  // The socket on wf-7 follows the turn through its own events and gets no such notice after it.
  EXPECT_FALSE(working->sees("thread_activity", 100));
}

TEST_F(AgentSocket, AnAccountMayKeepOnlySoManySocketsOpen) {
  ChatAccount who = chat_account(service());
  ChatAccount other = chat_account(service());
  // The clients must stay alive in variables, because destroying one gives its place back and the
  // fourth connection would then fit.
  auto a = open_chat(service(), who.token);
  auto b = open_chat(service(), who.token);
  auto c = open_chat(service(), who.token);
  auto one_too_many = ChatClient::connect(chat_url(service().api(), who.token));
  ASSERT_NE(one_too_many, nullptr);
  // Unlike a bad token, the limit does not fail the upgrade: connect succeeds and the refusal
  // arrives as close code 4429.
  EXPECT_EQ(one_too_many->wait_closed(), 4429);
  EXPECT_NE(open_chat(service(), other.token), nullptr) << "the limit is per account";
  b->close();
  // The service needs a moment to notice the close; a socket opened at once could still be counted
  // together with the old one.
  pump_for(100);
  auto replacement = open_chat(service(), who.token);
  ASSERT_NE(replacement, nullptr);
  EXPECT_TRUE(replacement->is_open());

  // Sockets the service drops or closes by hand give their places back too.
  a.reset();
  c.reset();
  // With b closed earlier, the account now holds no sockets, so a place found taken later could
  // only come from the faults below.
  replacement.reset();
  // The faults are used up in the order they are posted: two connections end with 1006, which
  // stands for a connection lost without a close frame, and the next two with 1013.
  ASSERT_EQ(post_json(service().api() + "/dev/agent/socket-faults", {{"close", 1006}, {"times", 2}}).status, 204);
  ASSERT_EQ(post_json(service().api() + "/dev/agent/socket-faults", {{"close", 1013}, {"times", 2}}).status, 204);
  // Four connections against a cap of three: if these endings kept their places, the account would
  // be full by now.
  for (int expected : {1006, 1006, 1013, 1013})
    EXPECT_EQ(raw_close_code(service().api(), chat_path(who.token), ""), expected);
  pump_for(200);
  // Holding three clients at once needs every place, so a single one not given back would leave
  // one of them closed or null.
  std::vector<std::unique_ptr<ChatClient>> full;
  for (int i = 0; i < 3; ++i) full.push_back(open_chat(service(), who.token));
  for (const auto& chat : full) EXPECT_TRUE(chat && chat->is_open());
}

TEST_F(AgentSocket, ListsStoredConversationsWithTheirCounts) {
  ChatAccount who = chat_account(service());
  for (const char* thread : {"home", "ch-whatsapp-1", "wf-9"}) {
    auto chat = open_chat(service(), who.token, std::string("&session_id=") + thread);
    // The thread name makes each id different. With a shared id the second and third messages
    // would only be acknowledged and no done would follow.
    chat->send(message_frame(std::string("msg-90-") + thread, "hello"));
    chat->until("done");
  }
  Reply all = get(service().api() + "/api/agent/api/sessions?sort_by=name&order=asc", bearer(who.token));
  ASSERT_EQ(all.status, 200);
  EXPECT_EQ(all.json()["total"], 3);
  // In ascending order the ch- thread comes first and wf-9 last, with "home" between them. The
  // workflow id is what follows "wf-".
  EXPECT_EQ(all.json()["sessions"][0]["session_id"], "ch-whatsapp-1");
  EXPECT_EQ(all.json()["sessions"][0]["message_count"], 2);
  EXPECT_EQ(all.json()["sessions"][2]["workflow_id"], "9");
  // Leaves out the one ch- thread, so 3 becomes 2.
  Reply no_channels = get(service().api() + "/api/agent/api/sessions?channels=exclude", bearer(who.token));
  EXPECT_EQ(no_channels.json()["total"], 2);
  // An unknown sort field is refused with 400 rather than ignored.
  Reply bad = get(service().api() + "/api/agent/api/sessions?sort_by=password", bearer(who.token));
  EXPECT_EQ(bad.status, 400);

  Reply config = get(service().api() + "/api/agent/config", bearer(who.token));
  EXPECT_EQ(config.status, 200);
  EXPECT_EQ(config.json()["data"]["status"], "ready");
  EXPECT_EQ(get(service().api() + "/api/agent/config").status, 401);
}

// Turns play on after their sockets have gone, so what one account may have running or
// waiting is limited: 3 on one conversation and 4 over all of them here. A turn waiting for an
// approval holds its place.
TEST(AgentTurnLimits, TurnsPastTheThreadAndAccountLimitsAreRefusedWithAnError) {
  // The small limits would get in the way of the other tests, so this process is local and ends
  // with the test.
  ServiceProcess service(ServiceProcess::Config{
      true, {"--agent-pacing-ms", "2", "--agent-max-thread-turns", "3", "--agent-max-turns", "4"}, {}});
  ChatAccount who = chat_account(service);
  auto home = open_chat(service, who.token);
  home->send(message_frame("t-1", "Email me the plan"));
  const json home_approval = home->until("approval_request").back();
  // The turn waiting for approval holds the first place on "home", this continue takes the second
  // and t-2 the third, so the thread is full before t-3 arrives.
  home->send({{"type", "continue"}});
  home->send(message_frame("t-2", "hello"));

  home->send(message_frame("t-3", "one more"));
  auto refused = home->until("error");
  EXPECT_EQ(refused.back()["code"], "TOO_MANY_TURNS");
  EXPECT_FALSE(refused.back()["message"].get<std::string>().empty());
  EXPECT_EQ(refused[refused.size() - 2], (json{{"type", "received"}, {"id", "t-3"}}))
      << "acknowledged, so the client stops sending it";
  // A continue carries no message and no id, yet it needs a place like any other turn.
  home->send({{"type", "continue"}});
  EXPECT_EQ(home->until("error").back()["code"], "TOO_MANY_TURNS");
  // "home" is still full, so a repeat can only pass without an error if known ids are settled
  // before the limits are applied.
  home->send(message_frame("t-1", "Email me the plan"));
  EXPECT_EQ(home->until("received").back()["id"], "t-1");
  EXPECT_FALSE(home->sees("error", 200)) << "a repeat is only acknowledged, as always";

  auto work = open_chat(service, who.token, "&session_id=work");
  work->send(message_frame("w-1", "Email me the figures"));
  const json work_approval = work->until("approval_request").back();
  // This thread has just one turn, well below its limit of 3, but with the three on "home" the
  // account already has its 4.
  work->send(message_frame("w-2", "hello"));
  EXPECT_EQ(work->until("error").back()["code"], "TOO_MANY_TURNS") << "the account's fifth";

  work->send({{"type", "approval"}, {"id", work_approval["id"]}, {"allow", false}});
  work->until("done");
  home->send({{"type", "approval"}, {"id", home_approval["id"]}, {"allow", false}});
  // t-1, the continue and t-2 each end with their own done. All three must be read here, or the
  // wait for t-4 would stop at an older one.
  for (int turn = 0; turn < 3; ++turn) home->until("done");
  std::vector<std::string> asked;
  for (const auto& message : stored_messages(service, who.token, "home"))
    if (message["role"] == "user") asked.push_back(message["content"]);
  // The continue took a place but left no user message, so only t-1 and t-2 appear.
  EXPECT_EQ(asked, (std::vector<std::string>{"Email me the plan", "hello"})) << "the refused message was not stored";
  home->send(message_frame("t-4", "hello again"));
  auto answered = home->until("done");
  EXPECT_EQ(count_of(answered, "error"), 0) << "room again once the replies caught up";
}

}  // namespace
}  // namespace velto::test
