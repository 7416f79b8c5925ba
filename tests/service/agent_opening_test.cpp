// The agent opens a new user's home conversation itself: one greeting by the user's first
// name, streamed and stored like any reply, and never again once the thread has messages.
// Everywhere else (after onboarding, other threads, incognito, a thread with history) the
// agent waits for the user to write first.

#include <gtest/gtest.h>

#include "agent_test_support.h"

namespace velto::test {
namespace {

using nlohmann::json;

class AgentOpening : public QuickAgentSuite {};

// The user's first message on a socket, and the reply to it (up to its "done").
std::vector<json> say_hello(ChatClient& chat) {
  static int counter = 0;
  chat.send(message_frame("msg-90-" + std::to_string(++counter), "hello"));
  return chat.until("done");
}

TEST_F(AgentOpening, GreetsANewUserOnceAndStoresTheGreeting) {
  ChatAccount who = chat_account(service(), /*onboarded=*/false);
  auto first = ChatClient::connect(chat_url(service().api(), who.token));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->next(), (json{{"type", "session_start"}, {"session_id", "home"}, {"resumed", false},
                                 {"message_count", 0}, {"incognito", false}}));
  EXPECT_EQ(first->next(), (json{{"type", "status"}, {"status", "ready"}}));
  const auto started = first->until("chunk");
  EXPECT_EQ(started.front(), (json{{"type", "status"}, {"status", "thinking"}}));

  // A second window joining mid-greeting sees the same greeting, not one of its own.
  auto second = ChatClient::connect(chat_url(service().api(), who.token));
  ASSERT_NE(second, nullptr);
  const auto joined = second->next();
  ASSERT_TRUE(joined);
  EXPECT_EQ((*joined)["resumed"], true);
  EXPECT_EQ((*joined)["message_count"], 1);

  auto rest = first->until("done");
  std::vector<json> greeting = started;
  greeting.insert(greeting.end(), rest.begin(), rest.end());
  const std::string text = joined_chunks(greeting);
  EXPECT_EQ(text.rfind("Hi Test! ", 0), 0u) << text;
  EXPECT_NE(text.find("find things in your notes and files"), std::string::npos) << text;
  EXPECT_NE(text.find("What would you like to start with?"), std::string::npos) << text;
  EXPECT_EQ(count_of(greeting, "followups"), 1);
  EXPECT_EQ(greeting.back()["full_response"], text);
  EXPECT_EQ(count_of(second->until("done"), "done"), 1);
  first->close();
  second->close();

  // A reconnect finds the greeting stored and the agent waiting for the user.
  auto again = ChatClient::connect(chat_url(service().api(), who.token));
  ASSERT_NE(again, nullptr);
  const auto resumed = again->until("status");
  EXPECT_EQ(resumed.front()["message_count"], 1);
  const auto reply = say_hello(*again);
  EXPECT_EQ(reply.front()["type"], "received");
  EXPECT_NE(joined_chunks(reply).find("You said: hello"), std::string::npos);

  const json stored = stored_messages(service(), who.token, "home");
  ASSERT_EQ(stored.size(), 3u) << stored.dump();
  EXPECT_EQ(stored[0]["role"], "assistant");
  EXPECT_EQ(stored[0]["content"], text);
  EXPECT_EQ(stored[1]["content"], "hello");
}

TEST_F(AgentOpening, WaitsForTheUserEverywhereElse) {
  struct Case {
    const char* name;
    bool onboarded;
    const char* query;
    json history;  // put in the thread before the socket opens
    std::string thread;  // whose stored messages to count; empty for incognito
  };
  const json earlier = json::array({{{"role", "user"}, {"content", "an earlier question"}},
                                    {{"role", "assistant"}, {"content", "an earlier answer"}}});
  const Case cases[] = {
      {"through onboarding", true, "", json::array(), "home"},
      {"another thread", false, "&session_id=task-5", json::array(), "task-5"},
      {"incognito", false, "&incognito=true", json::array(), ""},
      {"home already has messages", false, "", earlier, "home"},
  };
  for (const Case& c : cases) {
    ChatAccount who = chat_account(service(), c.onboarded);
    if (!c.history.empty()) {
      Reply seeded = post_json(service().api() + "/dev/seed/agent/sessions/home/messages", {{"messages", c.history}},
                               bearer(who.token));
      ASSERT_EQ(seeded.status, 201) << seeded.body;
    }
    auto chat = open_chat(service(), who.token, c.query);
    ASSERT_NE(chat, nullptr) << c.name;
    // Had the agent spoken first, its turn would come before the reply to the user's message.
    const auto reply = say_hello(*chat);
    EXPECT_EQ(reply.front()["type"], "received") << c.name;
    EXPECT_NE(joined_chunks(reply).find("You said: hello"), std::string::npos) << c.name;
    if (!c.thread.empty())
      EXPECT_EQ(stored_messages(service(), who.token, c.thread).size(), c.history.size() + 2) << c.name;
    if (c.thread != "home") EXPECT_TRUE(stored_messages(service(), who.token, "home").empty()) << c.name;
  }
}

}  // namespace
}  // namespace velto::test
