// Conversation routes against the real service: listing with its filters, sorts and pages,
// reading history newest page first, compacting, forking and cutting a conversation, and
// the 503 every one of them answers while the agent is still starting.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "agent_test_support.h"

namespace velto::test {
namespace {

using nlohmann::json;

// Checks the conversation routes by giving a thread a known history, calling a route and comparing
// what the service then stores or lists. Most histories are posted ready-made through
// seed_history, with exchange building the message pairs; tests that need a turn running or just
// finished open a chat socket instead. ids_of and contents_of reduce the JSON replies to string
// vectors, so one comparison covers both content and order. The fixture's tests each make their
// own account and expect it to start with no conversations. The start-up test launches a process
// of its own, because it needs an agent that is slow to start.
class SessionRoutes : public QuickAgentSuite {
 protected:
  static std::string url(const std::string& path) { return service().api() + path; }
  // `what` is the last path segment, the action to run on the thread. The body defaults to an
  // empty object because compact and fork need no arguments; truncate passes user_ordinal.
  static Reply session_post(const std::string& token, const std::string& thread, const std::string& what,
                            const json& body = json::object()) {
    return post_json(url("/api/agent/api/sessions/" + thread + "/" + what), body, bearer(token));
  }
};

// Stores `messages` as the history of `thread` through the --dev seeding route.
void seed_history(const ServiceProcess& service, const std::string& token, const std::string& thread,
                  const json& messages) {
  Reply reply = post_json(service.api() + "/dev/seed/agent/sessions/" + thread + "/messages", {{"messages", messages}},
                          bearer(token));
  // ASSERT_EQ returns from this helper only, which is why the helper is void. After a failed seed
  // the calling test still runs on, so look at this failure before any later ones.
  ASSERT_EQ(reply.status, 201) << reply.body;
}

// user/assistant pairs: "first user text", "reply 0", "user 1", "reply 1", …
json exchange(const std::string& first_user_text, int pairs) {
  json messages = json::array();
  for (int i = 0; i < pairs; ++i) {
    // Pair 0 takes the caller's text, so no message reads "user 0". The user message with ordinal
    // n sits at index 2n, which the truncate cases rely on: cutting at ordinal 2 leaves four
    // messages.
    messages.push_back({{"role", "user"}, {"content", i == 0 ? first_user_text : "user " + std::to_string(i)}});
    messages.push_back({{"role", "assistant"}, {"content", "reply " + std::to_string(i)}});
  }
  return messages;
}

// Keeps the order of the reply, so comparing the result with a literal list checks sorting as well
// as membership.
std::vector<std::string> ids_of(const json& sessions) {
  std::vector<std::string> ids;
  for (const auto& session : sessions) ids.push_back(session["session_id"]);
  return ids;
}

std::vector<std::string> contents_of(const json& messages) {
  std::vector<std::string> out;
  // A message without a content key counts as an empty string, so the positions in the result
  // still match those in the history.
  for (const auto& message : messages) out.push_back(message.value("content", ""));
  return out;
}

// Seeds four threads once and then only reads, so the rows of the table do not depend on each
// other's order.
TEST_F(SessionRoutes, ListFiltersSortsAndPages) {
  ChatAccount who = chat_account(service());
  // Seeded oldest activity first; message counts 2, 4, 6, 1.
  json workflow_run = exchange("Apple workflow run", 2);
  // Index 1 is the first reply. "orchard" appears in this segment and in no message's content, so
  // the ORCHARD row passes only if the search covers segments too.
  workflow_run[1]["segments"] = {"Checking the orchard first."};  // written before a tool call
  const std::pair<const char*, json> threads[] = {
      {"ch-whatsapp-1", exchange("hello from a channel", 1)},
      {"wf-7", workflow_run},
      {"home", exchange("banana bread", 3)},
      {"task-3", json::array({{{"role", "user"}, {"content", "Cherry task"}}})},
  };
  for (const auto& [thread, messages] : threads) {
    seed_history(service(), who.token, thread, messages);
    // Two seeds that share a timestamp would leave the rows sorted by last activity without a
    // single right order.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // distinct last activity
  }

  struct Case {
    const char* query;
    std::vector<std::string> ids;
    // Counts the matches after filtering but before paging: page 3 of two per page is empty, yet
    // its total is still 4.
    int total;
  };
  // Sorted by name, the threads read Apple, banana, Cherry, hello; comparing with case would put
  // Cherry ahead of banana. With three per page and ascending counts, page 1 holds the threads of
  // 1, 2 and 4 messages, which leaves home with its 6 for page 2. "reply 1" exists only where at
  // least two pairs were seeded, so the channel thread does not match.
  const Case cases[] = {
      {"", {"task-3", "home", "wf-7", "ch-whatsapp-1"}, 4},
      {"?sort_by=last_activity&order=asc", {"ch-whatsapp-1", "wf-7", "home", "task-3"}, 4},
      // A conversation's name is its first user message, compared without case.
      {"?sort_by=name&order=asc", {"wf-7", "home", "task-3", "ch-whatsapp-1"}, 4},
      {"?sort_by=name&order=desc", {"ch-whatsapp-1", "task-3", "home", "wf-7"}, 4},
      {"?sort_by=message_count&order=desc", {"home", "wf-7", "ch-whatsapp-1", "task-3"}, 4},
      {"?channels=exclude", {"task-3", "home", "wf-7"}, 3},
      {"?channels=only", {"ch-whatsapp-1"}, 1},
      {"?channels=include", {"task-3", "home", "wf-7", "ch-whatsapp-1"}, 4},
      {"?search=BANANA", {"home"}, 1},
      {"?search=task-", {"task-3"}, 1},
      {"?search=%25", {}, 0},  // "%" is a character to look for, not a wildcard
      {"?search=ORCHARD", {"wf-7"}, 1},
      // Words of the stored form, not of the conversation.
      {"?search=role", {}, 0},
      {"?search=content", {}, 0},
      {"?search=assistant", {}, 0},
      {"?channels=exclude&search=reply%201", {"home", "wf-7"}, 2},
      {"?per_page=2&page=2", {"wf-7", "ch-whatsapp-1"}, 4},
      {"?per_page=3&page=2&sort_by=message_count&order=asc", {"home"}, 4},
      {"?per_page=2&page=3", {}, 4},
  };
  for (const Case& c : cases) {
    Reply reply = get(url("/api/agent/api/sessions") + c.query, bearer(who.token));
    ASSERT_EQ(reply.status, 200) << c.query << ": " << reply.body;
    EXPECT_EQ(ids_of(reply.json()["sessions"]), c.ids) << c.query;
    EXPECT_EQ(reply.json()["total"], c.total) << c.query;
  }

  // Descending by count puts home (6) first and wf-7 (4) second. The workflow id is the part after
  // "wf-", and for other threads the key is absent, not null.
  const json first = get(url("/api/agent/api/sessions?sort_by=message_count&order=desc"), bearer(who.token)).json();
  EXPECT_EQ(first["sessions"][0]["message_count"], 6);
  EXPECT_EQ(first["sessions"][1]["workflow_id"], "7");
  EXPECT_FALSE(first["sessions"][0].contains("workflow_id"));
  EXPECT_TRUE(first["sessions"][0]["last_activity"].is_string());

  // Values outside the range and unknown words are refused with 400; they do not fall back to the
  // defaults.
  for (const char* bad : {"?per_page=0", "?per_page=101", "?page=0", "?page=two", "?channels=all",
                          "?sort_by=created_at", "?order=up"})
    EXPECT_EQ(get(url("/api/agent/api/sessions") + bad, bearer(who.token)).status, 400) << bad;

  ChatAccount stranger = chat_account(service());
  EXPECT_EQ(get(url("/api/agent/api/sessions"), bearer(stranger.token)).json()["total"], 0);
}

// Page 1 is the newest slice, but the messages inside a page stay in the order they were written.
// Numbering the contents m0 to m249 makes a wrong offset visible at once.
TEST_F(SessionRoutes, HistoryPagesCountFromTheNewestEnd) {
  ChatAccount who = chat_account(service());
  json messages = json::array();
  for (int i = 0; i < 250; ++i)
    messages.push_back({{"role", i % 2 ? "assistant" : "user"}, {"content", "m" + std::to_string(i)}});
  seed_history(service(), who.token, "long", messages);

  struct Case {
    const char* query;
    int first, count, total_pages;
  };
  // With 250 messages and 100 per page, page 1 starts at 250 - 100 = 150, page 2 at 50, and page 3
  // has just the 50 oldest left, starting at 0. That makes three pages; asking for a fourth gives
  // an empty page, not an error. Without a query the whole history comes back as one page.
  const Case cases[] = {
      {"", 0, 250, 1},
      {"?page=1&per_page=100", 150, 100, 3},
      {"?page=2&per_page=100", 50, 100, 3},
      {"?page=3&per_page=100", 0, 50, 3},
      {"?page=4&per_page=100", 0, 0, 3},
      {"?per_page=250", 0, 250, 1},
  };
  for (const Case& c : cases) {
    Reply reply = get(url("/api/agent/api/sessions/long/messages") + c.query, bearer(who.token));
    ASSERT_EQ(reply.status, 200) << c.query;
    const json page = reply.json();
    EXPECT_EQ(page["total"], 250) << c.query;
    EXPECT_EQ(page["total_pages"], c.total_pages) << c.query;
    std::vector<std::string> expected;
    for (int i = c.first; i < c.first + c.count; ++i) expected.push_back("m" + std::to_string(i));
    EXPECT_EQ(contents_of(page["messages"]), expected) << c.query << " (oldest first within the page)";
  }

  // Reading a thread that was never written gives an empty history, whereas compacting or forking
  // one answers 404.
  const json unknown = get(url("/api/agent/api/sessions/nothing-here/messages"), bearer(who.token)).json();
  EXPECT_EQ(unknown["messages"], json::array());
  EXPECT_EQ(unknown["total"], 0);
  // The upper limit differs from the one for listing: 250 per page is accepted here, while the
  // list already refuses 101.
  for (const char* bad : {"?per_page=0", "?per_page=501", "?page=0"})
    EXPECT_EQ(get(url("/api/agent/api/sessions/long/messages") + bad, bearer(who.token)).status, 400) << bad;
}

TEST_F(SessionRoutes, CompactReplacesTheHistoryWithTheRequestAndASummary) {
  ChatAccount who = chat_account(service());
  // One pair, two messages in all, is below what compacting accepts.
  seed_history(service(), who.token, "short", exchange("just one question", 1));
  Reply too_short = session_post(who.token, "short", "compact");
  EXPECT_EQ(too_short.status, 422);
  EXPECT_EQ(too_short.json()["error"]["code"], "TOO_SHORT");
  EXPECT_EQ(stored_messages(service(), who.token, "short").size(), 2u) << "a refused compaction changes nothing";

  // The leading "# " is there to be dropped: the summary must contain "You: Planning the garden",
  // which would not match if the heading mark stayed.
  json long_history = exchange("# Planning the garden", 3);
  // With its content emptied, this reply has text only in its segments. The summary has to take
  // the line from there, or the reply would go missing from it.
  long_history[1]["content"] = "";
  long_history[1]["segments"] = {"Looked at the beds first."};
  seed_history(service(), who.token, "garden", long_history);
  Reply compacted = session_post(who.token, "garden", "compact");
  ASSERT_EQ(compacted.status, 200) << compacted.body;
  const json stored = stored_messages(service(), who.token, "garden");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]["role"], "user");
  EXPECT_EQ(stored[0]["content"], "Compact this conversation.");
  EXPECT_EQ(stored[1]["role"], "assistant");
  const std::string summary = stored[1]["content"];
  EXPECT_EQ(summary.rfind("Here is the conversation so far, compacted:", 0), 0u) << summary;
  // These lines come from the first and the last pair, so a summary that covered just one end of
  // the conversation would fail.
  for (const char* line : {"You: Planning the garden", "Velto: Looked at the beds first.", "You: user 2", "Velto: reply 2"})
    EXPECT_NE(summary.find(line), std::string::npos) << line << " in " << summary;

  EXPECT_EQ(session_post(who.token, "garden", "compact").status, 422) << "the compacted pair alone is too short";
  // A missing thread is told apart from one that is too short: 404 here, 422 above.
  EXPECT_EQ(session_post(who.token, "no-such-thread", "compact").status, 404);
}

TEST_F(SessionRoutes, ForkCopiesTheConversationUnderANewId) {
  ChatAccount who = chat_account(service());
  seed_history(service(), who.token, "home", exchange("fork me", 2));
  Reply fork = session_post(who.token, "home", "fork");
  ASSERT_EQ(fork.status, 201) << fork.body;
  const std::string copy = fork.json()["session_id"];
  EXPECT_NE(copy, "home");
  const json original = stored_messages(service(), who.token, "home");
  // Compares the complete stored messages, not just their text, so a field lost in copying would
  // show.
  EXPECT_EQ(stored_messages(service(), who.token, copy), original);

  // The copy goes its own way.
  ASSERT_EQ(session_post(who.token, copy, "truncate", {{"user_ordinal", 1}}).status, 200);
  // Cutting at user message 1 drops the second of two pairs. The copy goes from four messages to
  // two while the original keeps its four, which shows that they share no storage.
  EXPECT_EQ(stored_messages(service(), who.token, copy).size(), 2u);
  EXPECT_EQ(stored_messages(service(), who.token, "home").size(), 4u);
  auto listed = ids_of(get(url("/api/agent/api/sessions"), bearer(who.token)).json()["sessions"]);
  EXPECT_NE(std::find(listed.begin(), listed.end(), copy), listed.end());

  EXPECT_EQ(session_post(who.token, "never-written", "fork").status, 404);
  ChatAccount stranger = chat_account(service());
  EXPECT_EQ(session_post(stranger.token, "home", "fork").status, 404) << "another account's thread is not found";
}

// user_ordinal counts user messages only, from 0. The message it names goes too, along with
// everything after it.
TEST_F(SessionRoutes, TruncateCutsAtAUserMessageAndEverythingAfterIt) {
  ChatAccount who = chat_account(service());
  struct Case {
    int ordinal;
    int status;
    std::vector<std::string> left;
  };
  // Three pairs give ordinals 0 to 2. Ordinal 1 keeps the first pair, and ordinal 3 names no
  // message, so it answers 404 and the history stays whole.
  const Case cases[] = {
      {0, 200, {}},
      {1, 200, {"first", "reply 0"}},
      {2, 200, {"first", "reply 0", "user 1", "reply 1"}},
      {3, 404, {"first", "reply 0", "user 1", "reply 1", "user 2", "reply 2"}},
  };
  for (const Case& c : cases) {
    // Truncating destroys history, so each case works on a thread of its own.
    const std::string thread = "cut-" + std::to_string(c.ordinal);
    seed_history(service(), who.token, thread, exchange("first", 3));
    EXPECT_EQ(session_post(who.token, thread, "truncate", {{"user_ordinal", c.ordinal}}).status, c.status) << c.ordinal;
    EXPECT_EQ(contents_of(stored_messages(service(), who.token, thread)), c.left) << c.ordinal;
  }
  auto listed = ids_of(get(url("/api/agent/api/sessions"), bearer(who.token)).json()["sessions"]);
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "cut-0"), listed.end()) << "a thread cut to nothing is gone";

  // cut-3 still has its full history because its cut was refused above. Ordinal 1 would be valid
  // there, so these 400s come from the form of the body: missing, negative, a string, a fraction.
  for (const json& bad : {json::object(), json{{"user_ordinal", -1}}, json{{"user_ordinal", "1"}},
                          json{{"user_ordinal", 1.5}}})
    EXPECT_EQ(session_post(who.token, "cut-3", "truncate", bad).status, 400) << bad.dump();
}

// Message ids are remembered apart from the stored history. Cutting a message away does not free
// its id, so a repeat is acknowledged but starts no turn and stores nothing.
TEST_F(SessionRoutes, AMessageCutAwayIsNotBroughtBackByALateRepeat) {
  ChatAccount who = chat_account(service());
  auto chat = open_chat(service(), who.token, "&session_id=edit-me");
  chat->send(message_frame("msg-1-1", "a message to edit"));
  chat->until("done");
  ASSERT_EQ(session_post(who.token, "edit-me", "truncate", {{"user_ordinal", 0}}).status, 200);

  // Another window's outbox still held the message and delivers it again.
  chat->send(message_frame("msg-1-1", "a message to edit"));
  // next() may come back empty; value_or turns that into a null JSON value, so the comparison
  // fails cleanly and no empty optional is dereferenced.
  EXPECT_EQ(chat->next().value_or(json()), (json{{"type", "received"}, {"id", "msg-1-1"}}));
  EXPECT_FALSE(chat->sees("done", 300)) << "no turn for a message already cut";
  EXPECT_TRUE(stored_messages(service(), who.token, "edit-me").empty());

  // A new id makes this a new message, and it lands at index 0 because the thread was left empty.
  chat->send(message_frame("msg-1-2", "the edited message"));
  chat->until("done");
  EXPECT_EQ(stored_messages(service(), who.token, "edit-me")[0]["content"], "the edited message");
}

// Compact and truncate rewrite the history that a running turn is working on, so they answer 409
// until it ends. Fork only reads it and is allowed throughout.
TEST_F(SessionRoutes, ARunningTurnKeepsItsHistoryUntilItEnds) {
  ChatAccount who = chat_account(service());
  seed_history(service(), who.token, "busy", exchange("earlier", 2));
  auto chat = open_chat(service(), who.token, "&session_id=busy");
  // Sending mail needs the user's approval, which holds the turn open for as long as the test
  // needs without depending on timing.
  chat->send(message_frame("msg-2-1", "email me the shopping list"));
  const auto asked = chat->until("approval_request");  // the turn waits on the user now

  for (const auto& [what, body] : {std::pair<const char*, json>{"compact", json::object()},
                                   std::pair<const char*, json>{"truncate", {{"user_ordinal", 0}}}}) {
    Reply refused = session_post(who.token, "busy", what, body);
    EXPECT_EQ(refused.status, 409) << what;
    EXPECT_EQ(refused.json()["message"], "Wait for the reply to finish, then try again.") << what;
  }
  EXPECT_EQ(session_post(who.token, "busy", "fork").status, 201) << "a copy does not disturb the turn";

  // until() returns the frames up to the one it waited for, so the last of them is the approval
  // request whose id must be echoed. Refusing it lets the turn finish.
  chat->send({{"type", "approval"}, {"id", asked.back()["id"]}, {"allow", false}});
  chat->until("done");
  // The short wait leaves room for the turn to be let go after its "done" frame has arrived;
  // compacting at once could still meet the 409.
  pump_for(50);
  EXPECT_EQ(session_post(who.token, "busy", "compact").status, 200);
}

TEST(SessionStartGate, EveryConversationRouteSays503WhileTheAgentStarts) {
  // The agent is held back for 1500 ms, and all the requests that expect "starting" must be
  // answered within that time.
  ServiceProcess service(ServiceProcess::Config{true, {"--agent-start-ms", "1500"}, {}});
  ChatAccount who = chat_account(service);
  const std::string base = service.api() + "/api/agent";
  // None of these threads or subagents exist. The start check therefore has to come before any
  // lookup, or the answer would be 404.
  const std::pair<std::string, std::string> routes[] = {
      {"GET", "/api/sessions"},
      {"GET", "/api/sessions/home/messages"},
      {"POST", "/api/sessions/home/compact"},
      {"POST", "/api/sessions/home/fork"},
      {"POST", "/api/sessions/home/truncate"},
      {"GET", "/sessions/home/subagents"},
      {"GET", "/subagents/01J0000000000000000000000"},
      {"POST", "/subagents/01J0000000000000000000000/stop"},
  };
  for (const auto& [method, path] : routes) {
    // Every POST carries the body that truncate needs; sending the same one to all keeps the loop
    // uniform.
    Reply reply = send(method, base + path, method == "POST" ? "{\"user_ordinal\":0}" : "",
                       {{"Authorization", "Bearer " + who.token}, {"Content-Type", "application/json"}});
    EXPECT_EQ(reply.status, 503) << method << " " << path;
    EXPECT_EQ(reply.json()["error"]["code"], "AGENT_STARTING") << path;
    EXPECT_FALSE(reply.header("retry-after").empty()) << path;
  }
  EXPECT_EQ(get(base + "/config", bearer(who.token)).json()["data"]["status"], "starting");
  EXPECT_EQ(get(base + "/commands", bearer(who.token)).status, 200) << "the command list needs no agent";

  // Slightly longer than the start delay, and counted from after the loop, so the agent has had
  // its full 1500 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(1600));
  EXPECT_EQ(get(base + "/api/sessions", bearer(who.token)).status, 200);
  EXPECT_EQ(get(base + "/config", bearer(who.token)).json()["data"]["status"], "ready");
}

}  // namespace
}  // namespace velto::test
