// The Tasks board list: tabs (needs you, working, all, finished), the tab counts, filters,
// order and paging, the task record a row shows, and that each profile sees only its own.

#include <gtest/gtest.h>

#include "list_callers.h"

namespace velto::test {
namespace {

// Starts one service, seeds Alice's board once and checks what the tasks list answers for
// different queries and callers. The tests share that board, and the only later seed posts are
// ones expected to be refused, so titles, order and totals can be compared exactly. A test fetches
// through data(), which checks the status and unwraps the reply, then reads it with titles() or
// item(). A task added to the seed changes the expected lists and counts in several tests at once.
class TaskList : public ::testing::Test {
 protected:
  // One board for the whole suite: Alice's default profile.
  //   needs you: Pay rent (2, home), Plan trip (3, two steps), Ask Bob (Bob made it, Alice holds it),
  //              Held by finished (waits on a finished task, so it is not held)
  //   waiting:   Sign lease (waits on the open Review contract)
  //   working:   Draft report (the agent), Review contract (Bob)
  //   finished:  Old chore
  static void SetUpTestSuite() {
    // Held by pointer because the service must outlive the single tests: gtest makes a new fixture
    // object for each test but runs this set-up once for the suite.
    service = new ServiceProcess();
    alice = account_with_two_profiles(*service, "alice@example.com");
    bob = account_with_two_profiles(*service, "bob@example.com");
    const nlohmann::json bob_person = {{"id", bob.first.user_id}, {"name", "Bob"}};
    // Created times rise in steps of 1000, so no two tasks tie on age and the expected orders are
    // exact.
    const nlohmann::json first = seed(*service, "tasks", {{"tasks", {
        {{"title", "Pay rent"}, {"priority", 2}, {"category", "home"}, {"created_at", 1000}},
        {{"title", "Draft report"}, {"assignee", "velto"}, {"created_at", 2000}},
        {{"title", "Review contract"}, {"assignee", bob_person}, {"created_at", 3000}},
        {{"title", "Old chore"}, {"state", "done"}, {"created_at", 4000}, {"finished_at", 4500}},
        {{"title", "Plan trip"}, {"priority", 3}, {"description", "Lisbon in May"}, {"created_at", 5000},
         {"steps", {{{"title", "Book flights"}, {"state", "done"}}, {{"title", "Book hotel"}}}}},
        {{"title", "Ask Bob"}, {"creator", bob_person}, {"assignee", "you"}, {"created_at", 6000}},
    }}}, alice.first);
    // Picked by position in the body above: index 2 is the third task, index 3 the fourth. A row
    // inserted before them shifts these indexes, and the tasks below would then wait on the wrong
    // ones.
    ids["Review contract"] = first[2]["id"];
    ids["Old chore"] = first[3]["id"];
    // A second post is needed because waiting_on takes ids, which exist only once the first post
    // has been answered.
    seed(*service, "tasks", {{"tasks", {
        {{"title", "Sign lease"}, {"waiting_on", {ids["Review contract"]}}, {"created_at", 7000}},
        {{"title", "Held by finished"}, {"waiting_on", {ids["Old chore"]}}, {"created_at", 8000}},
    }}}, alice.first);
  }
  static void TearDownTestSuite() { delete service; }
  static nlohmann::json data(const std::string& path, const Caller& who) {
    // EXPECT rather than ASSERT, since an ASSERT cannot be used in a function that returns a
    // value. After a wrong status the code goes on to parse the body.
    Reply reply = agent_get(*service, path, who);
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.body;
    return reply.json()["data"];
  }
  static std::vector<std::string> titles(const nlohmann::json& list) {
    std::vector<std::string> out;
    for (const auto& task : list["page"]["items"]) out.push_back(task["title"]);
    return out;
  }
  static nlohmann::json item(const std::string& title) {
    // With no tab the list leaves finished tasks out, so item("Old chore") would fail; the tests
    // fetch that one through the finished tab. The large per_page keeps the seven open tasks on
    // one page.
    const nlohmann::json list = data("/tasks?per_page=100", alice.first);
    for (const auto& task : list["page"]["items"])
      if (task["title"] == title) return task;
    ADD_FAILURE() << title << " is not listed";
    return nullptr;
  }
  static ServiceProcess* service;
  static TwoProfiles alice, bob;
  static std::map<std::string, std::string> ids;
};
ServiceProcess* TaskList::service = nullptr;
TwoProfiles TaskList::alice, TaskList::bob;
std::map<std::string, std::string> TaskList::ids;

// A board without tasks still reports the three keys with zeros, so the expected value spells them
// out.
const nlohmann::json kNoCounts = {{"needs_you", 0}, {"waiting", 0}, {"working", 0}};

TEST_F(TaskList, TabsFiltersOrderAndPaging) {
  const struct Case {
    std::string query;
    // Compared in order, so each row checks sorting as well as filtering. Equal priorities stay
    // newest first even with order=asc: Held by finished (8000) comes before Ask Bob (6000), then
    // Pay rent (2) and Plan trip (3).
    std::vector<std::string> expected;
    // Counts the matches over all pages, not the items on this one: page 3 of 4 tasks at 2 per
    // page is empty, yet the total stays 4.
    int total;
  } cases[] = {
      // Priority first, then newest.
      {"?tab=needs_you", {"Plan trip", "Pay rent", "Held by finished", "Ask Bob"}, 4},
      {"?tab=working", {"Review contract", "Draft report"}, 2},
      {"", {"Plan trip", "Pay rent", "Held by finished", "Sign lease", "Ask Bob", "Review contract", "Draft report"}, 7},
      {"?tab=all", {"Plan trip", "Pay rent", "Held by finished", "Sign lease", "Ask Bob", "Review contract", "Draft report"}, 7},
      {"?tab=finished", {"Old chore"}, 1},
      {"?tab=needs_you&category=home", {"Pay rent"}, 1},
      {"?tab=needs_you&category=none", {"Plan trip", "Held by finished", "Ask Bob"}, 3},
      {"?tab=needs_you&category=home,none", {"Plan trip", "Pay rent", "Held by finished", "Ask Bob"}, 4},
      {"?tab=needs_you&search=%20RENT%20", {"Pay rent"}, 1},
      {"?search=lisbon", {"Plan trip"}, 1},  // the description counts
      {"?tab=needs_you&sort_by=created_at&order=asc", {"Pay rent", "Plan trip", "Ask Bob", "Held by finished"}, 4},
      {"?tab=needs_you&sort_by=priority&order=asc", {"Held by finished", "Ask Bob", "Pay rent", "Plan trip"}, 4},
      {"?tab=working&with=velto", {"Draft report"}, 1},
      {"?with=anyone&tab=working", {"Review contract", "Draft report"}, 2},
      {"?people=" + bob.first.user_id, {"Review contract"}, 1},
      {"?tab=needs_you&per_page=2&page=2", {"Held by finished", "Ask Bob"}, 4},
      {"?tab=needs_you&per_page=2&page=3", {}, 4},
  };
  // Some rows pin down less obvious matching. The search for " RENT " finds Pay rent, so outer
  // spaces and case are ignored. Filtering by Bob's id gives Review contract, which he holds, but
  // not Ask Bob, which he only created.
  for (const Case& c : cases) {
    const nlohmann::json list = data("/tasks" + c.query, alice.first);
    EXPECT_EQ(titles(list), c.expected) << c.query;
    EXPECT_EQ(list["page"]["total"], c.total) << c.query;
  }
  // Page counts round up: 4 tasks at 2 per page make 2 pages, and at 25 per page a single
  // part-filled one.
  EXPECT_EQ(data("/tasks?tab=needs_you&per_page=2", alice.first)["page"]["total_pages"], 2);
  EXPECT_EQ(data("/tasks?tab=needs_you&per_page=25", alice.first)["page"]["total_pages"], 1);
}

TEST_F(TaskList, CountsCoverEveryOpenTaskWhateverTheFilter) {
  // The three add up to 7, the total of the "all" tab; Old chore is finished and falls in none of
  // them.
  const nlohmann::json expected = {{"needs_you", 4}, {"waiting", 1}, {"working", 2}};
  for (const char* query : {"?tab=needs_you&per_page=1", "?tab=finished", "?search=nothing-matches", "?category=home"})
    EXPECT_EQ(data(std::string("/tasks") + query, alice.first)["counts"], expected) << query;
  // The per-category counts follow the tab and search but not the category filter itself.
  const nlohmann::json by_category = {{{"slug", "home"}, {"count", 1}}, {{"slug", "none"}, {"count", 3}}};
  // The list itself holds just Pay rent here, yet "none" still reports its 3 tasks. Together they
  // make 4, the size of the needs you tab.
  EXPECT_EQ(data("/tasks?tab=needs_you&category=home", alice.first)["by_category"], by_category);
}

TEST_F(TaskList, ARowCarriesTheTaskRecord) {
  const nlohmann::json trip = item("Plan trip");
  EXPECT_EQ(trip["state"], "open");
  EXPECT_EQ(trip["priority"], 3);
  EXPECT_EQ(trip["description"], "Lisbon in May");
  EXPECT_TRUE(trip["category"].is_null());
  EXPECT_TRUE(trip["parent_id"].is_null());
  EXPECT_EQ(trip["creator"]["is_you"], true);
  EXPECT_EQ(trip["creator"]["is_velto"], false);
  EXPECT_TRUE(trip["assignee"].is_null());
  EXPECT_EQ(trip["roles"], nlohmann::json({"creator"}));
  // ASSERT stops the test here if the size is wrong, because the next lines index both steps.
  ASSERT_EQ(trip["steps"].size(), 2u);
  EXPECT_EQ(trip["steps"][0]["title"], "Book flights") << "steps in plan order";
  EXPECT_EQ(trip["steps"][1]["title"], "Book hotel");
  EXPECT_EQ(trip["steps"][1]["parent_id"], trip["id"]);
  // Book flights was seeded as done and Book hotel was not. That one open step is also why
  // mark_task_done is refused below.
  EXPECT_EQ(trip["steps_finished"], 1);
  // Looks up one action in the task's list of permitted and refused acts. An action that is not
  // listed gives null, which matches none of the expected values, so a missing entry fails the
  // test. Both returns must have the same type for the lambda to compile, hence the explicit
  // json(nullptr).
  auto may = [](const nlohmann::json& task, const std::string& action) {
    for (const auto& entry : task["may"])
      if (entry["action"] == action) return entry;
    return nlohmann::json(nullptr);
  };
  EXPECT_EQ(may(trip, "mark_task_done"),
            (nlohmann::json{{"action", "mark_task_done"}, {"allowed", false}, {"because", {"OpenSteps"}}}));
  EXPECT_EQ(may(trip, "finish_with_steps")["allowed"], true);
  EXPECT_EQ(may(trip, "dismiss")["allowed"], true);
  EXPECT_EQ(may(trip["steps"][1], "mark_step_done")["allowed"], true);

  const nlohmann::json chore = data("/tasks?tab=finished", alice.first)["page"]["items"][0];
  EXPECT_EQ(chore["state"], "done");
  EXPECT_EQ(chore["finished_at"], 4500);
  EXPECT_EQ(may(chore, "reopen")["allowed"], true);
  EXPECT_EQ(may(chore, "dismiss"), (nlohmann::json{{"action", "dismiss"}, {"allowed", false}, {"because", {"Finished"}}}));

  // Alice holds this task but did not create it, so "assignee" is her single role, the reverse of
  // Plan trip.
  const nlohmann::json ask = item("Ask Bob");
  EXPECT_EQ(ask["creator"], (nlohmann::json{{"id", bob.first.user_id}, {"name", "Bob"}, {"image", nullptr},
                                            {"is_you", false}, {"is_velto", false}}));
  EXPECT_EQ(ask["assignee"]["is_you"], true);
  EXPECT_EQ(ask["roles"], nlohmann::json({"assignee"}));
  EXPECT_EQ(item("Draft report")["assignee"]["is_velto"], true);
  // Seeded as a bare id; the row gives the title and state of the awaited task as well.
  EXPECT_EQ(item("Sign lease")["waiting_on"],
            nlohmann::json::array({{{"kind", "task"}, {"id", ids["Review contract"]}, {"title", "Review contract"}, {"state", "open"}}}));
}

TEST_F(TaskList, OtherAccountsAndProfilesSeeNoneOfIt) {
  // Bob created one task on Alice's board and holds another, and the second caller is Alice's own
  // account under another profile. Neither link makes the board visible.
  for (const Caller& other : {bob.first, alice.second}) {
    const nlohmann::json list = data("/tasks", other);
    EXPECT_EQ(list["page"]["items"], nlohmann::json::array());
    EXPECT_EQ(list["page"]["total"], 0);
    // An empty list still counts as one page, not zero.
    EXPECT_EQ(list["page"]["total_pages"], 1);
    EXPECT_EQ(list["counts"], kNoCounts);
    EXPECT_EQ(list["by_category"], nlohmann::json::array());
  }
  // Bob's own task that Alice holds lives on Alice's board only; Bob cannot make his tasks wait on hers.
  Reply borrowed = post_json(service->api() + "/dev/seed/tasks",
                             {{"tasks", {{{"title", "Mine"}, {"waiting_on", {ids["Review contract"]}}}}}}, bearer(bob.first.token));
  EXPECT_EQ(borrowed.status, 400) << borrowed.body;
  EXPECT_EQ(data("/tasks", bob.first)["page"]["total"], 0) << "nothing of the refused body is stored";
}

TEST_F(TaskList, NeedsATokenAndRefusesBadQueryValues) {
  // One call without an Authorization header and one with an unknown token. The query is valid, so
  // the 401 can come only from the caller's identity.
  for (const auto& headers : {std::map<std::string, std::string>{}, bearer("not-a-token")})
    EXPECT_EQ(get(service->api() + "/v1/agent/tasks?tab=needs_you", headers).status, 401);
  // Bad values are refused rather than replaced by a default. Page 0 is an error, while a page
  // past the end, as in the paging rows above, is a normal empty answer.
  const char* bad[] = {"tab=todo", "category=Bad%20Name", "category=a%27%20OR%201=1", "people=not-an-id",
                       "with=someone", "sort_by=title", "order=up", "page=0", "per_page=abc", "per_page=-5"};
  for (const char* query : bad) {
    Reply reply = agent_get(*service, std::string("/tasks?") + query, alice.first);
    EXPECT_EQ(reply.status, 400) << query << ": " << reply.body;
    EXPECT_FALSE(reply.json()["error"]["message"].get<std::string>().empty()) << query;
  }
  // The four bodies hold a priority out of range, an unknown state, an unknown assignee and a task
  // without a title. They go to Alice's second profile, away from the seeded board.
  for (const char* body : {R"({"tasks":[{"title":"x","priority":7}]})", R"({"tasks":[{"title":"x","state":"lost"}]})",
                           R"({"tasks":[{"title":"x","assignee":"someone"}]})", R"({"tasks":[{"priority":1}]})"}) {
    Reply reply = send("POST", service->api() + "/dev/seed/tasks", body,
                       {{"Authorization", "Bearer " + alice.second.token}, {"Content-Type", "application/json"}});
    EXPECT_EQ(reply.status, 400) << body;
  }
}

}  // namespace
}  // namespace velto::test
