// Triggers firing for real: a cron schedule through the --dev clock (its next run moving on,
// paused and seeded workflows never firing), and webhooks called by another system with and
// without the workflow's secret.

#include <date/date.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>

#include "workflow_test_support.h"

namespace velto::test {
namespace {

// Turns a UTC time into milliseconds since the epoch, so times can be compared and subtracted:
// 1970-01-01T00:00:01.500Z gives 1500. The Z in the format must match literally, so a time written
// with another offset fails the check.
std::int64_t ms_of(const std::string& iso) {
  std::istringstream in(iso);
  date::sys_time<std::chrono::milliseconds> t;
  in >> date::parse("%FT%TZ", t);
  EXPECT_FALSE(in.fail()) << iso;
  return t.time_since_epoch().count();
}

// The result is an array of one because a workflow's "triggers" field is a list; it replaces the
// manual trigger that workflow_body puts there.
nlohmann::json trigger(const char* type, nlohmann::json config) {
  return nlohmann::json::array({{{"trigger_type", type}, {"config", std::move(config)}, {"enabled", true}}});
}

// Moves the service's clock and returns the reply's data: "now" is the clock's time and "started"
// lists the ids of the runs that fired. Advancing by 0 reads the clock without moving it.
nlohmann::json advance_clock(const VaultUser& user, std::int64_t ms) {
  const Reply moved = post_json(user.service->api() + "/dev/workflows/clock", {{"advance_ms", ms}}, bearer(user.token));
  EXPECT_EQ(moved.status, 200) << moved.body;
  return moved.json()["data"];
}

// Counts the entries of a single page, so the answer is exact only up to 100 runs. The tests here
// expect three at most.
std::size_t run_count(const VaultUser& user, const std::string& workflow_id) {
  const nlohmann::json runs = user.get("/v1/agent/workflows/" + workflow_id + "/runs?per_page=100").json();
  return runs["data"]["runs"].size();
}

TEST(WorkflowTriggers, ACronScheduleFiresWhenItsTimeComesAndMovesOn) {
  ServiceProcess service(ServiceProcess::Config{.extra_args = {"--workflow-pacing-ms", "5"}});
  const VaultUser alice = vault_user(service, "cron@example.com");
  nlohmann::json body = workflow_body("Nine o'clock");
  // Tokyo is nine hours ahead of UTC and keeps no summer time. That is why the due time can be
  // checked as a whole number of UTC days, and the following one as exactly 24 hours later,
  // whatever the date of the test run.
  body["triggers"] = trigger("cron", {{"expression", "0 9 * * *"}, {"human", "Daily at 9:00 AM (Asia/Tokyo)"}, {"timezone", "Asia/Tokyo"}});
  const std::string id = create_workflow(alice, body);
  EXPECT_TRUE(alice.get("/v1/agent/workflows/" + id).json()["data"]["next_run"].is_null()) << "paused: no next run";
  nlohmann::json paused_body = body;
  paused_body["label"] = "Never activated";
  const std::string paused = create_workflow(alice, paused_body);
  // Seeding writes a next_run straight into the workflow instead of letting activation work it
  // out. This gives the scheduler a time it could wrongly act on; the run count of 0 checked after
  // the clock has moved shows that it does not.
  const nlohmann::json seeded = post_json(service.api() + "/dev/seed/workflows",
      {{"workflows", {{{"label", "Seeded"}, {"triggers", body["triggers"]}, {"next_run", {{"at", 1767225600000}, {"label", "Long ago"}}}}}}},
      bearer(alice.token)).json()["data"][0];

  const Reply activated = alice.call_json("POST", "/v1/agent/workflows/" + id + "/activate", nlohmann::json::object());
  ASSERT_EQ(activated.status, 200) << activated.body;
  const nlohmann::json next = activated.json()["data"]["next_run"];
  ASSERT_TRUE(next.is_object()) << activated.body;
  EXPECT_EQ(next["label"], "Daily at 9:00 AM (Asia/Tokyo)");
  const std::int64_t at = ms_of(next["at"]);
  EXPECT_EQ(at % (24 * 3600 * 1000), 0) << "09:00 in Tokyo is midnight UTC: " << next["at"];

  const std::int64_t now = ms_of(advance_clock(alice, 0)["now"]);
  // The amounts to advance are worked out from this difference, so the test stops here if the due
  // time is not ahead of the clock.
  ASSERT_GT(at, now);
  EXPECT_LE(at - now, 24 * 3600 * 1000);
  // The clock is taken to one minute before the due time, then 61 seconds on, which lands a second
  // past it. If the run is due in 14 hours, that is 50,400,000 ms: the first step is 50,340,000
  // and the second 61,000. Stopping a whole minute early leaves room for time that passes between
  // the calls.
  EXPECT_EQ(advance_clock(alice, at - now - 60000)["started"], nlohmann::json::array()) << "a minute early: nothing";
  const nlohmann::json fired = advance_clock(alice, 61000);
  // Exactly one start also rules out the paused workflow, which has the same cron trigger, and the
  // seeded one. The check has to stop the test, since the next line reads the first element.
  ASSERT_EQ(fired["started"].size(), 1u) << fired.dump();
  const std::string run_id = fired["started"][0];
  const nlohmann::json detail = wait_for_run(alice, run_id, "success,failed");
  EXPECT_EQ(detail["run"]["status"], "success");
  EXPECT_EQ(detail["run"]["trigger"], "schedule");
  EXPECT_EQ(detail["run"]["workflow_id"], id);
  // The step is told the time it was due, not the time it fired: the clock is already past that
  // moment, yet the value must equal the next_run read before the clock moved.
  EXPECT_EQ(step_of(detail, "agent1")["input"]["scheduled_for"], next["at"]);
  EXPECT_EQ(ms_of(alice.get("/v1/agent/workflows/" + id).json()["data"]["next_run"]["at"]), at + 24 * 3600 * 1000)
      << "the next day's time";
  // The due time is now behind the clock, so this extra call would start a second run if firing
  // had not moved next_run on to the next day.
  EXPECT_EQ(advance_clock(alice, 0)["started"], nlohmann::json::array()) << "fired once";
  EXPECT_EQ(run_count(alice, id), 1u);
  EXPECT_EQ(run_count(alice, paused), 0u) << "a paused workflow never fires";
  EXPECT_EQ(run_count(alice, seeded["id"]), 0u) << "a seeded next run is shown, not scheduled";

  // Changed to a schedule a few minutes on: the next run follows the change.
  const Reply changed = alice.call_json("PATCH", "/v1/agent/workflows/" + id,
      {{"triggers", trigger("cron", {{"expression", "*/10 * * * *"}, {"timezone", "UTC"}})}});
  ASSERT_EQ(changed.status, 200) << changed.body;
  // Every tenth minute in UTC is a multiple of 600,000 ms since the epoch, hence the remainder of
  // 0. Being earlier than the next day's nine o'clock shows that the old next run was replaced and
  // not kept until it had fired.
  const std::int64_t sooner = ms_of(changed.json()["data"]["next_run"]["at"]);
  EXPECT_EQ(sooner % (10 * 60 * 1000), 0);
  EXPECT_LT(sooner, at + 24 * 3600 * 1000);
}

TEST(WorkflowTriggers, AWebhookStartsARunOnlyWithItsSecret) {
  ServiceProcess service(ServiceProcess::Config{.extra_args = {"--workflow-pacing-ms", "5"}});
  const VaultUser alice = vault_user(service, "hooks@example.com");
  nlohmann::json body = workflow_body("Invoices in");
  body["triggers"] = trigger("webhook", {{"path", "new-invoice"}});
  // Posted directly and not through create_workflow, because that helper returns only the id and
  // the secret has to be taken from this same reply.
  const Reply made = alice.call_json("POST", "/v1/agent/workflows", body);
  ASSERT_EQ(made.status, 201) << made.body;
  const std::string id = made.json()["data"]["id"];
  const std::string secret = made.json()["data"].value("webhook_secret", "");
  ASSERT_GE(secret.size(), 40u) << "an unguessable secret, shown once";
  EXPECT_FALSE(alice.get("/v1/agent/workflows/" + id).json()["data"].contains("webhook_secret")) << "never read back";
  ASSERT_EQ(alice.call_json("POST", "/v1/agent/workflows/" + id + "/activate", nlohmann::json::object()).status, 200);
  // The second workflow uses the same path but is never activated. It supplies a real secret that
  // belongs to another workflow, and a hook that must refuse even its own correct secret.
  body["label"] = "Paused hook";
  const Reply other = alice.call_json("POST", "/v1/agent/workflows", body);
  const std::string paused = other.json()["data"]["id"];
  const std::string paused_secret = other.json()["data"]["webhook_secret"];

  const std::string base = service.api() + "/hooks/" + id + "/";
  // Each call sends the same JSON, so any run it starts can be checked against one known body. The
  // emplace adds the content type only if the case has not set one itself.
  const auto call = [](const std::string& url, const std::map<std::string, std::string>& headers) {
    auto with_type = headers;
    with_type.emplace("Content-Type", "application/json");
    return send("POST", url, R"({"invoice":"INV-7","amount":120})", with_type);
  };
  // The first two rows give the secret by header and by query, the two accepted ways. The rows for
  // a wrong path, a badly formed path and an unknown workflow also send a genuine secret, so their
  // 404 and 400 answers come from the address. The paused hook gets its own secret and must answer
  // 409, not 401. An empty `says` leaves the reply's text unchecked.
  const struct Case {
    std::string url;
    std::map<std::string, std::string> headers;
    int status;
    std::string says;
  } cases[] = {
      {base + "new-invoice", {{"X-Velto-Webhook-Secret", secret}}, 202, ""},
      {base + "new-invoice?secret=" + secret, {}, 202, ""},
      {base + "new-invoice", {{"X-Velto-Webhook-Secret", secret + "x"}}, 401, "secret is missing or wrong"},
      {base + "new-invoice", {{"X-Velto-Webhook-Secret", paused_secret}}, 401, "secret is missing or wrong"},
      {base + "new-invoice", {}, 401, "secret is missing or wrong"},
      {base + "old-invoice", {{"X-Velto-Webhook-Secret", secret}}, 404, "No workflow listens"},
      {base + "new.invoice", {{"X-Velto-Webhook-Secret", secret}}, 400, "Webhook path may only use"},
      {base + "%2E%2E", {{"X-Velto-Webhook-Secret", secret}}, 404, ""},  // a dot segment is gone before routing
      {base + "new-invoice/more", {{"X-Velto-Webhook-Secret", secret}}, 404, ""},
      {service.api() + "/hooks/" + paused + "/new-invoice", {{"X-Velto-Webhook-Secret", paused_secret}}, 409, "paused"},
      {service.api() + "/hooks/not-a-workflow/new-invoice", {{"X-Velto-Webhook-Secret", secret}}, 404, "No workflow listens"},
  };
  for (const Case& c : cases) {
    const Reply reply = call(c.url, c.headers);
    EXPECT_EQ(reply.status, c.status) << c.url << ": " << reply.body;
    if (!c.says.empty()) EXPECT_NE(reply.body.find(c.says), std::string::npos) << c.url << ": " << reply.body;
  }
  EXPECT_EQ(run_count(alice, id), 2u) << "only the two calls with the secret started runs";
  EXPECT_EQ(run_count(alice, paused), 0u);
  const nlohmann::json runs = alice.get("/v1/agent/workflows/" + id + "/runs").json()["data"]["runs"];
  // Either of the two runs will do, as both were started with the same body, so the test does not
  // depend on the order of the list.
  const nlohmann::json detail = wait_for_run(alice, runs[0]["id"], "success,failed");
  EXPECT_EQ(detail["run"]["trigger"], "webhook");
  // The comparison is between JSON values, so the posted body must reach the step as an object
  // with 120 still a number, not as a piece of text.
  EXPECT_EQ(step_of(detail, "agent1")["input"]["body"], (nlohmann::json{{"invoice", "INV-7"}, {"amount", 120}}));

  // Replacing the secret leaves the URL and the activation as they were: the same address then
  // refuses the old secret and accepts the new one. Of these two calls only the second adds a run,
  // taking the count from 2 to 3.
  const Reply rotated = alice.call("POST", "/v1/agent/workflows/" + id + "/webhook-secret");
  ASSERT_EQ(rotated.status, 200) << rotated.body;
  const std::string fresh = rotated.json()["data"]["webhook_secret"];
  EXPECT_NE(fresh, secret);
  EXPECT_EQ(call(base + "new-invoice", {{"X-Velto-Webhook-Secret", secret}}).status, 401) << "the old secret stops working";
  EXPECT_EQ(call(base + "new-invoice", {{"X-Velto-Webhook-Secret", fresh}}).status, 202);
  EXPECT_EQ(run_count(alice, id), 3u);
}

TEST(WorkflowTriggers, TheServicesOwnEventsStartTheWorkflowsWaitingForThem) {
  ServiceProcess service(ServiceProcess::Config{.extra_args = {"--workflow-pacing-ms", "5"}});
  const VaultUser alice = vault_user(service, "events@example.com");
  const VaultUser alice_work = other_profile(alice, "Work");
  // Creates a workflow waiting for one kind of event and returns its id. A null filter is left out
  // of the config altogether, so that workflow takes every event of its source and type; with
  // `activate` false it stays paused.
  const auto on = [&](const char* label, const char* source, const char* type, nlohmann::json filter, bool activate) {
    nlohmann::json body = workflow_body(label);
    nlohmann::json config = {{"source", source}, {"event_type", type}};
    if (!filter.is_null()) config["filter"] = filter;
    body["triggers"] = trigger("event", config);
    const std::string id = create_workflow(alice, body);
    if (activate) EXPECT_EQ(alice.call_json("POST", "/v1/agent/workflows/" + id + "/activate", nlohmann::json::object()).status, 200);
    return id;
  };
  const std::string files = on("New files", "vault", "item.added", {{"kind", "file"}}, true);
  const std::string tasks = on("Task watch", "tasks", "task.changed", nullptr, true);
  const std::string chat = on("Chat watch", "chat", "message.received", nullptr, true);
  const std::string paused = on("Paused", "vault", "item.added", nullptr, false);

  // The payload travels as a list of byte values, so "hello" becomes [104,101,108,108,111].
  // Reading the characters as unsigned keeps every number within 0 to 255.
  const auto add_item = [](const VaultUser& user, const char* name, const char* kind) {
    nlohmann::json payload = nlohmann::json::array();
    for (unsigned char c : std::string("hello")) payload.push_back(static_cast<int>(c));
    const Reply made = user.call_json("POST", "/v1/vault/items", {{"name", name}, {"kind", kind}, {"payload", payload}});
    EXPECT_EQ(made.status, 201) << made.body;
    return made.json()["data"].value("id", "");
  };
  // Both items that must not start a run go in before the one that must. The first tests the
  // filter and the second the profile, and an exact count of 1 for the file workflow then excludes
  // both.
  add_item(alice, "Just a note", "note");  // the filter wants files
  add_item(alice_work, "other-profile.txt", "file");  // another profile's Vault
  const std::string item = add_item(alice, "plan.txt", "file");
  EXPECT_EQ(alice.call_json("POST", "/v1/agent/tasks", {{"title", "Call the bank"}}).status, 201);
  const Reply said = post_json(service.api() + "/dev/seed/agent/sessions/home/messages",
                               {{"messages", {{{"role", "user"}, {"content", "hello there"}}}}}, bearer(alice.token));
  EXPECT_EQ(said.status, 201) << said.body;

  // Waiting for at least one run, not exactly one, lets the wait end even if a workflow fired
  // twice. The exact counts after the pause are what catch an extra run.
  EXPECT_TRUE(eventually([&] { return run_count(alice, files) >= 1 && run_count(alice, tasks) >= 1 && run_count(alice, chat) >= 1; }, 250));
  usleep(1500 * 1000);  // a tick more: nothing else may fire
  EXPECT_EQ(run_count(alice, files), 1u) << "only the file, only in this profile";
  EXPECT_EQ(run_count(alice, tasks), 1u);
  EXPECT_EQ(run_count(alice, chat), 1u);
  EXPECT_EQ(run_count(alice, paused), 0u) << "a paused workflow starts on nothing";

  // Takes the first run listed, which is the only one if the counts above held, and waits for it
  // to finish before reading what its step was given.
  const auto input_of = [&](const std::string& workflow_id) {
    const nlohmann::json runs = alice.get("/v1/agent/workflows/" + workflow_id + "/runs").json()["data"]["runs"];
    const nlohmann::json detail = wait_for_run(alice, runs[0]["id"], "success,failed");
    EXPECT_EQ(detail["run"]["trigger"], "event");
    return step_of(detail, "agent1")["input"];
  };
  // The whole object is compared, so a missing or additional field fails, and the id ties the run
  // to plan.txt. The task and chat checks look only at chosen fields.
  EXPECT_EQ(input_of(files), (nlohmann::json{{"item_id", item}, {"name", "plan.txt"}, {"kind", "file"}}));
  EXPECT_EQ(input_of(tasks)["title"], "Call the bank");
  EXPECT_EQ(input_of(tasks)["state"], "open");
  EXPECT_EQ(input_of(chat)["content"], "hello there");
  EXPECT_EQ(input_of(chat)["session_id"], "home");
}

}  // namespace
}  // namespace velto::test
