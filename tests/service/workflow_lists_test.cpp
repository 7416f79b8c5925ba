// The workflow lists the frame and onboarding read: the profile's workflows (paged, searched,
// own-only), one workflow, its runs, the runs waiting for a person, and the workflows that
// serve pages — each only for the account and profile that owns them.

#include <gtest/gtest.h>

#include "list_callers.h"

namespace velto::test {
namespace {

// One service runs for the whole suite, and tests stay apart by using different profiles.
// bob.first is left empty, alice.first holds the workflows that others must not see, and
// alice.second and bob.second each belong to one test that checks exact lists. Seeding into a
// profile another test uses would break those lists, so tests that need a clean start make their
// own account.
class WorkflowLists : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = new ServiceProcess();
    alice = account_with_two_profiles(*service, "alice@example.com");
    bob = account_with_two_profiles(*service, "bob@example.com");
  }
  // The callers are held by value, so the service is all there is to free.
  static void TearDownTestSuite() { delete service; }
  // Takes a path below the agent routes and leaves the status unchecked, so that refusals can be
  // looked at too. Tests that expect success go through data() instead.
  static Reply read(const std::string& path, const Caller& who) { return agent_get(*service, path, who); }
  static nlohmann::json data(const std::string& path, const Caller& who) {
    Reply reply = read(path, who);
    // A failed expectation does not stop the test; it records the path and the body, and the
    // caller carries on with whatever came back.
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.body;
    return reply.json()["data"];
  }
  // Keeps the order of the reply, so comparing the result also checks the sorting.
  static std::vector<std::string> labels(const nlohmann::json& workflows) {
    std::vector<std::string> out;
    for (const auto& w : workflows) out.push_back(w["label"]);
    return out;
  }
  static ServiceProcess* service;
  static TwoProfiles alice, bob;
};
ServiceProcess* WorkflowLists::service = nullptr;
TwoProfiles WorkflowLists::alice, WorkflowLists::bob;

// In milliseconds, the unit the seed route takes. Replies give text instead: kJan1 + 90000 is read
// back as 00:01:30.
constexpr std::int64_t kJan1 = 1767225600000;  // 2026-01-01T00:00:00Z

// Empty lists must come back as arrays and not as null or 404. This holds only while no test seeds
// bob.first.
TEST_F(WorkflowLists, ANewProfileHasNothing) {
  EXPECT_EQ(data("/workflows", bob.first), nlohmann::json::array());
  EXPECT_EQ(data("/workflows?page=1&per_page=1&scope=own", bob.first), nlohmann::json::array());
  EXPECT_EQ(data("/workflows/pages", bob.first), nlohmann::json::array());
  EXPECT_EQ(data("/runs?per_page=20", bob.first), (nlohmann::json{{"runs", nlohmann::json::array()}, {"next_cursor", nullptr}}));
}

TEST_F(WorkflowLists, ASeededWorkflowAndItsRunsComeBackInTheirShape) {
  const nlohmann::json trigger = {{"trigger_type", "cron"},
                                  {"config", {{"expression", "0 8 * * 1-5"}, {"human", "Weekdays at 8:00 AM (UTC)"}, {"timezone", "UTC"}}},
                                  {"enabled", true}};
  const nlohmann::json slot = {{"key", "sheet"}, {"title", "Sheet"}, {"required", true}, {"status", "missing"}, {"fields", nlohmann::json::array()}};
  // The older run is given first and the newer one second, so the newest-first order of the runs
  // below cannot come from the order of insertion. The reply lists the created workflows with
  // their ids, which the reads below need.
  const nlohmann::json seeded = seed(*service, "workflows", {{"workflows", {{
      {"label", "Morning brief"},
      {"description", "Calendar and mail, every weekday."},
      {"instructions", "Summarize my day."},
      {"triggers", {trigger}},
      {"tags", {"email", "daily"}},
      {"next_run", {{"at", kJan1 + 86400000}, {"label", "Tomorrow 8:00"}}},
      {"needs_connections", {"Gmail"}},
      {"credentials", {slot}},
      {"runs", {
          {{"status", "failed"}, {"error", "Mail was not connected."}, {"created_at", kJan1}},
          {{"status", "success"}, {"trigger", "cron"}, {"created_at", kJan1 + 60000}, {"started_at", kJan1 + 60000},
           {"ended_at", kJan1 + 90000}, {"total_cost_usd", 0.0123}, {"total_input_tokens", 1200},
           {"total_cached_input_tokens", 200}, {"total_output_tokens", 300},
           {"run_summary", {{{"key", "emails"}, {"label", "Emails"}, {"value", 12}}, {{"key", "skipped"}, {"label", "Skipped"}, {"value", ""}}}}},
      }},
  }}}}, alice.first);
  ASSERT_EQ(seeded.size(), 1u);
  const std::string id = seeded[0]["id"];

  const nlohmann::json w = data("/workflows/" + id, alice.first);
  EXPECT_EQ(w["slug"], "morning-brief") << "a slug is made from the label";
  EXPECT_EQ(w["label"], "Morning brief");
  EXPECT_EQ(w["description"], "Calendar and mail, every weekday.");
  EXPECT_EQ(w["instructions"], "Summarize my day.");
  // Not part of the seeded record, so this is a default. The same goes for is_active, is_system
  // and editable below, and for the empty lists at the end.
  EXPECT_EQ(w["category"], "general");
  EXPECT_EQ(w["triggers"], nlohmann::json::array({trigger}));
  EXPECT_EQ(w["is_active"], true);
  EXPECT_EQ(w["is_system"], false);
  EXPECT_EQ(w["editable"], true);
  EXPECT_EQ(w["tags"], nlohmann::json({"email", "daily"}));
  EXPECT_EQ(w["last_run_at"], "2026-01-01T00:01:00.000Z") << "the newest run's start";
  // 86,400,000 milliseconds after the first of January is exactly one day later.
  EXPECT_EQ(w["next_run"], (nlohmann::json{{"at", "2026-01-02T00:00:00.000Z"}, {"label", "Tomorrow 8:00"}}));
  EXPECT_EQ(w["needs_connections"], nlohmann::json({"Gmail"}));
  EXPECT_EQ(w["credentials"], nlohmann::json::array({slot}));
  EXPECT_TRUE(w["ui"].is_null());
  for (const char* list : {"skills", "sops", "tools"}) EXPECT_EQ(w[list], nlohmann::json::array()) << list;

  // Two runs fit on a page of five, so there is no further page and the cursor is null.
  const nlohmann::json runs = data("/workflows/" + id + "/runs?per_page=5", alice.first);
  EXPECT_TRUE(runs["next_cursor"].is_null());
  ASSERT_EQ(runs["runs"].size(), 2u);
  const nlohmann::json& newest = runs["runs"][0];
  EXPECT_EQ(newest["workflow_id"], id);
  EXPECT_EQ(newest["status"], "success");
  EXPECT_EQ(newest["trigger"], "cron");
  EXPECT_EQ(newest["created_at"], "2026-01-01T00:01:00.000Z");
  EXPECT_EQ(newest["started_at"], "2026-01-01T00:01:00.000Z");
  EXPECT_EQ(newest["ended_at"], "2026-01-01T00:01:30.000Z");
  EXPECT_TRUE(newest["error"].is_null());
  // The cost passes through JSON as a floating-point number, so it is compared with a small
  // tolerance and not for exact equality.
  EXPECT_DOUBLE_EQ(newest["total_cost_usd"].get<double>(), 0.0123);
  EXPECT_EQ(newest["total_input_tokens"], 1200);
  EXPECT_EQ(newest["total_cached_input_tokens"], 200);
  EXPECT_EQ(newest["total_output_tokens"], 300);
  EXPECT_EQ(newest["run_summary"][0], (nlohmann::json{{"key", "emails"}, {"label", "Emails"}, {"value", 12}}));
  EXPECT_EQ(runs["runs"][1]["status"], "failed");
  EXPECT_EQ(runs["runs"][1]["error"], "Mail was not connected.");
  // The seeded run had no end time, and a failed status does not make one up.
  EXPECT_TRUE(runs["runs"][1]["ended_at"].is_null());
}

// Needs alice.second to hold just these four workflows, because the expected lists are complete.
TEST_F(WorkflowLists, ListPagesSearchesAndLeavesOutProvidedOnesForOwn) {
  const Caller& owner = alice.second;
  seed(*service, "workflows", {{"workflows", {
      {{"label", "Morning brief"}, {"tags", {"email"}}, {"runs", {{{"created_at", kJan1}}}}},
      {{"label", "Invoice reconcile"}, {"description", "Match vendor bills."}},
      {{"label", "Verified sync"}, {"is_system", true}},
      {{"label", "Raise 5% reserve"}},
  }}}, owner);
  // "Morning brief" leads because it is the only one with a run, although "Invoice reconcile"
  // comes before it by label. The other three follow in label order.
  const std::vector<std::string> all = {"Morning brief", "Invoice reconcile", "Raise 5% reserve", "Verified sync"};
  // Queries are URL-encoded: %20 is a space and %25 a percent sign. A page past the end is an
  // empty list and not an error: with two to a page, four workflows fill pages one and two, and
  // page three has nothing.
  const struct Case {
    std::string query;
    std::vector<std::string> expected;
  } cases[] = {
      {"", all},  // ran ones first, then by label
      {"?per_page=2", {"Morning brief", "Invoice reconcile"}},
      {"?per_page=2&page=2", {"Raise 5% reserve", "Verified sync"}},
      {"?per_page=2&page=3", {}},
      {"?search=VENDOR", {"Invoice reconcile"}},         // description, any case
      {"?search=%20email%20", {"Morning brief"}},        // tags; the text is trimmed
      {"?search=reconcile", {"Invoice reconcile"}},      // slug and label
      {"?search=%25", {"Raise 5% reserve"}},             // "%" is a character, not a wildcard
      {"?search=_", {}},                                 // so is "_"
      {"?search=%20%20", all},                           // blank search is no search
      {"?scope=own", {"Morning brief", "Invoice reconcile", "Raise 5% reserve"}},
      {"?scope=own&page=1&per_page=1", {"Morning brief"}},
  };
  for (const Case& c : cases) EXPECT_EQ(labels(data("/workflows" + c.query, owner)), c.expected) << c.query;

  // The search does find the provided workflow; it is scope=own that leaves it out.
  const nlohmann::json provided = data("/workflows?search=verified", owner)[0];
  EXPECT_EQ(provided["is_system"], true);
  EXPECT_EQ(provided["editable"], false) << "a provided workflow is never editable";
}

TEST_F(WorkflowLists, RunsPageNewestFirstAndOnlySuspendedOnesWaitForAPerson) {
  const Caller& owner = bob.second;
  // Creation and change times are set to disagree. The suspended Expenses run was created at +1000
  // but changed at +5000, and the Payroll run was created at +3000. Sorting by creation would put
  // Payroll first, sorting by change puts Expenses first.
  const nlohmann::json seeded = seed(*service, "workflows", {{"workflows", {
      {{"label", "Expenses"}, {"runs", {
          {{"status", "success"}, {"created_at", kJan1}},
          {{"status", "suspended"}, {"created_at", kJan1 + 1000}, {"updated_at", kJan1 + 5000}},
          {{"status", "waiting"}, {"created_at", kJan1 + 2000}},
      }}},
      {{"label", "Payroll"}, {"runs", {{{"status", "suspended"}, {"created_at", kJan1 + 3000}}}}},
  }}}, owner);
  const std::string expenses = seeded[0]["id"];
  // The seed reply keeps runs in the order they were sent, oldest first here, so the indexes are
  // read backwards.
  const std::vector<std::string> expense_runs = {seeded[0]["runs"][2]["id"], seeded[0]["runs"][1]["id"],
                                                 seeded[0]["runs"][0]["id"]};  // newest first

  const nlohmann::json first = data("/workflows/" + expenses + "/runs?per_page=2", owner);
  ASSERT_EQ(first["runs"].size(), 2u);
  EXPECT_EQ(first["runs"][0]["id"], expense_runs[0]);
  EXPECT_EQ(first["runs"][1]["id"], expense_runs[1]);
  // The cursor is the number of the next page, as text. Three runs at two to a page leave one for
  // page 2, and the request below passes that number as `page`.
  EXPECT_EQ(first["next_cursor"], "2");
  const nlohmann::json second = data("/workflows/" + expenses + "/runs?per_page=2&page=2", owner);
  ASSERT_EQ(second["runs"].size(), 1u);
  EXPECT_EQ(second["runs"][0]["id"], expense_runs[2]);
  EXPECT_TRUE(second["next_cursor"].is_null());

  // This list spans all of the profile's workflows, so one run comes from Expenses and one from
  // Payroll.
  const nlohmann::json waiting = data("/runs?per_page=20", owner);
  ASSERT_EQ(waiting["runs"].size(), 2u) << "success and waiting runs do not wait for a person";
  EXPECT_EQ(waiting["runs"][0]["id"], seeded[0]["runs"][1]["id"]) << "most recently changed first";
  EXPECT_EQ(waiting["runs"][1]["id"], seeded[1]["runs"][0]["id"]);
  for (const auto& run : waiting["runs"]) EXPECT_EQ(run["status"], "suspended");
  EXPECT_EQ(data("/runs?per_page=1", owner)["next_cursor"], "2");

  // Runs added later to an existing workflow join its history and move its last run.
  const nlohmann::json added = seed(*service, "workflows/" + expenses + "/runs",
                                    {{"runs", {{{"status", "running"}, {"created_at", kJan1 + 9000}}}}}, owner);
  EXPECT_EQ(data("/workflows/" + expenses + "/runs?per_page=1", owner)["runs"][0]["id"], added[0]["id"]);
  // The added run has no start time, and its creation time, nine seconds after midnight, shows as
  // the last run.
  EXPECT_EQ(data("/workflows/" + expenses, owner)["last_run_at"], "2026-01-01T00:00:09.000Z");
}

// Uses an account of its own, because the list of page sources has to contain exactly one entry.
TEST_F(WorkflowLists, WorkflowsServingPagesAreThePageSources) {
  const Caller owner = account_with_two_profiles(*service, "pages@example.com").first;
  const nlohmann::json ui = {{"label", "Budget board"}, {"icon", "wallet"}};
  seed(*service, "workflows", {{"workflows", {
      {{"label", "Budget"}, {"slug", "budget"}, {"description", "Where the money goes."}, {"ui", ui}},
      {{"label", "No page"}},
  }}}, owner);
  const nlohmann::json sources = data("/workflows/pages", owner);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0]["slug"], "budget");
  EXPECT_EQ(sources[0]["label"], "Budget");
  EXPECT_EQ(sources[0]["description"], "Where the money goes.");
  EXPECT_EQ(sources[0]["ui"], ui);
  // Without runs the time is null, not an empty string or zero.
  EXPECT_TRUE(sources[0]["last_run_at"].is_null());
}

// The second profile of the same account matters as much as the other account: it shows that
// ownership is checked by profile and not just by account.
TEST_F(WorkflowLists, NobodyReadsAnotherAccountsOrProfilesWorkflows) {
  const nlohmann::json seeded = seed(*service, "workflows", {{"workflows", {
      {{"label", "Private"}, {"ui", {{"label", "Private"}, {"icon", "lock"}}}, {"runs", {{{"status", "suspended"}}}}},
  }}}, alice.first);
  const std::string id = seeded[0]["id"];
  ASSERT_EQ(data("/workflows/" + id, alice.first)["label"], "Private");

  const struct Case {
    const char* who;
    Caller caller;
  } others[] = {{"another account", bob.first}, {"another profile of the same account", alice.second}};
  for (const Case& c : others) {
    SCOPED_TRACE(c.who);
    // 404 is also the answer for an id that does not exist, so the reply does not give away that
    // this one does.
    EXPECT_EQ(read("/workflows/" + id, c.caller).status, 404);
    EXPECT_EQ(read("/workflows/" + id + "/runs", c.caller).status, 404);
    EXPECT_EQ(labels(data("/workflows?search=private", c.caller)), std::vector<std::string>{});
    EXPECT_EQ(labels(data("/workflows/pages", c.caller)), std::vector<std::string>{});
    const nlohmann::json waiting = data("/runs", c.caller);
    // Looks for this one workflow and does not demand an empty list, so the check holds even if
    // the caller's profile has waiting runs of its own.
    for (const auto& run : waiting["runs"]) EXPECT_NE(run["workflow_id"], id);
    Reply add_run = post_json(service->api() + "/dev/seed/workflows/" + id + "/runs", {{"runs", {{{"status", "success"}}}}},
                              bearer(c.caller.token));
    EXPECT_EQ(add_run.status, 404) << "nor adds runs to it";
  }
  // Still the one seeded run, so the refused additions left nothing behind.
  EXPECT_EQ(data("/workflows/" + id + "/runs", alice.first)["runs"].size(), 1u);
}

TEST_F(WorkflowLists, EveryRouteWantsAnAccessToken) {
  // The ids are well formed but belong to no workflow. With a good token they would give 404, so a
  // 401 here means that the token is checked first.
  const char* paths[] = {"/workflows", "/workflows/01ARZ3NDEKTSV4RRFFQ69G5FAV", "/workflows/01ARZ3NDEKTSV4RRFFQ69G5FAV/runs",
                         "/runs?per_page=20", "/workflows/pages"};
  for (const char* path : paths) {
    // Once with no header at all and once with a token that is not valid; both must be refused
    // alike.
    for (const auto& headers : {std::map<std::string, std::string>{}, bearer("not-a-token")}) {
      Reply reply = get(service->api() + "/v1/agent" + path, headers);
      EXPECT_EQ(reply.status, 401) << path;
      EXPECT_EQ(reply.json()["success"], false) << path;
      EXPECT_FALSE(reply.json()["error"]["message"].get<std::string>().empty()) << path;
    }
  }
}

TEST_F(WorkflowLists, BadQueryValuesAndIdsAreRefusedWithASentence) {
  const std::string unknown = "01ARZ3NDEKTSV4RRFFQ69G5FAV";
  // Malformed input gives 400, while a well-formed id that matches nothing gives 404. Numbers must
  // be plain positive digits: "1e3" is refused and not read as 1000.
  const struct Case {
    std::string path;
    int status;
  } cases[] = {
      {"/workflows?page=0", 400},
      {"/workflows?page=-1", 400},
      {"/workflows?page=two", 400},
      {"/workflows?per_page=0", 400},
      {"/workflows?per_page=1e3", 400},
      {"/workflows?scope=everyone", 400},
      {"/workflows?search=" + std::string(201, 'a'), 400},
      {"/workflows/not-an-id", 400},
      {"/workflows/" + unknown, 404},
      {"/workflows/" + unknown + "/runs", 404},
      {"/workflows/not-an-id/runs", 400},
      {"/runs?per_page=none", 400},
  };
  for (const Case& c : cases) {
    Reply reply = read(c.path, alice.first);
    EXPECT_EQ(reply.status, c.status) << c.path << ": " << reply.body;
    const std::string message = reply.json()["error"]["message"];
    // The emptiness check has to come first, since back() on an empty string is undefined.
    EXPECT_TRUE(!message.empty() && message.back() == '.') << c.path << ": " << message;
  }
}

// A page size that is too large is lowered and not refused. Of 101 workflows, a request for 1000
// gets 100, and the second page of 100 gets the one left over. The new account keeps the count
// exact.
TEST_F(WorkflowLists, PageSizeIsCappedAtOneHundred) {
  const Caller owner = account_with_two_profiles(*service, "many@example.com").first;
  nlohmann::json many = nlohmann::json::array();
  for (int i = 0; i < 101; ++i) many.push_back({{"label", "Job " + std::to_string(i)}});
  seed(*service, "workflows", {{"workflows", many}}, owner);
  EXPECT_EQ(data("/workflows?per_page=1000", owner).size(), 100u);
  EXPECT_EQ(data("/workflows?per_page=100&page=2", owner).size(), 1u);
}

TEST_F(WorkflowLists, SeedingRefusesBadRecordsWholeAndNeedsACaller) {
  const Caller owner = account_with_two_profiles(*service, "seeder@example.com").first;
  // In the second case a good record comes before the bad one, so a service that stored records as
  // it went would leave "Fine" behind. The final check for an empty list would show that.
  const struct Case {
    const char* what;
    nlohmann::json body;
  } bad[] = {
      {"no list", nlohmann::json::object()},
      {"a record without a label", {{"workflows", {{{"label", "Fine"}}, {{"slug", "no-label"}}}}}},
      {"an unknown run status", {{"workflows", {{{"label", "Fine"}, {"runs", {{{"status", "exploded"}}}}}}}}},
      {"tags that are not text", {{"workflows", {{{"label", "Fine"}, {"tags", {1, 2}}}}}}},
      {"a negative cost", {{"workflows", {{{"label", "Fine"}, {"runs", {{{"total_cost_usd", -1}}}}}}}}},
  };
  for (const Case& c : bad) {
    Reply reply = post_json(service->api() + "/dev/seed/workflows", c.body, bearer(owner.token));
    EXPECT_EQ(reply.status, 400) << c.what << ": " << reply.body;
  }
  EXPECT_EQ(data("/workflows", owner), nlohmann::json::array()) << "nothing of a refused body is stored";
  // No headers are passed, so a valid body without a caller is refused with 401.
  EXPECT_EQ(post_json(service->api() + "/dev/seed/workflows", {{"workflows", {{{"label", "x"}}}}}).status, 401);
}

// Starts a process of its own with dev off, since the suite's service has the seed routes. The
// requests carry no token and a meaningless body, yet the answer is 404, where under dev the
// workflows route answers 401 to a caller without a token.
TEST(ListSeeding, OnlyExistsUnderDev) {
  ServiceProcess plain(ServiceProcess::Config{.dev = false, .extra_args = {}, .data_dir = {}});
  for (const char* what : {"workflows", "tasks", "contacts", "contact-requests"}) {
    Reply reply = post_json(plain.api() + "/dev/seed/" + what, {{"x", 1}});
    EXPECT_EQ(reply.status, 404) << what;
  }
}

}  // namespace
}  // namespace velto::test
