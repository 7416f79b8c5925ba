// Runs on the real service: steps played by the local agent with real calls on the user's
// data, failures and retries, steps side by side, forms that suspend a run until fitting
// answers come, cancel, retry and run-from, the server-sent event stream (resumed with
// after_seq, kept alive, ending after the run settles), the events pages, other profiles
// refused, and runs caught by a restart.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "raw_http.h"
#include "workflow_test_support.h"

namespace velto::test {
namespace {

// Builds an agent step on top of extra, which carries optional keys such as label, group or
// max_attempts. The id and instructions are set last and win over the same keys in extra.
nlohmann::json agent_step(const std::string& id, const std::string& instructions, nlohmann::json extra = nlohmann::json::object()) {
  extra["id"] = id;
  extra["instructions"] = instructions;
  return extra;
}

// Each field has a different type, and only amount is required. The tests compare the suspended
// payload with this value as a whole, and the refusal messages begin with these labels, so a
// change here reaches the expected texts too.
const nlohmann::json kEveryFieldForm = {
    {"version", 1},
    {"prompt", "Check the invoice."},
    {"fields",
     {{{"key", "approve"}, {"type", "boolean"}, {"label", "Approve"}},
      {{"key", "note"}, {"type", "string"}, {"label", "Note"}},
      {{"key", "details"}, {"type", "text"}, {"label", "Details"}},
      {{"key", "due"}, {"type", "date"}, {"label", "Due"}},
      {{"key", "at"}, {"type", "time"}, {"label", "At"}},
      {{"key", "amount"}, {"type", "number"}, {"label", "Amount"}, {"required", true}},
      {{"key", "currency"}, {"type", "enum"}, {"label", "Currency"}, {"options", {"EUR", "USD"}}},
      {{"key", "vendor"}, {"type", "select"}, {"label", "Vendor"}, {"options", {"Acme", "Globex"}}},
      {{"key", "tags"}, {"type", "multiselect"}, {"label", "Tags"}, {"options", {"travel", "food"}}},
      {{"key", "receipt"}, {"type", "file"}, {"label", "Receipt"}},
      {{"key", "lines"}, {"type", "table"}, {"label", "Lines"}, {"columns", {{{"key", "item"}, {"label", "Item"}}}}},
      {{"key", "terms"}, {"type", "document"}, {"label", "Terms"}, {"document", "Pay in 30 days."}},
      {{"key", "portal"}, {"type", "browser"}, {"label", "Portal"}, {"url", "https://example.com/"}}}}};

// Stores a small file in the user's Vault and gives back its id, for use as the answer to a file
// field.
std::string vault_file(const VaultUser& user, const std::string& name) {
  nlohmann::json payload = nlohmann::json::array();
  // The payload is a list of byte values, so "t" goes in as 116. Reading the text as unsigned char
  // keeps bytes above 127 from turning negative.
  for (unsigned char c : std::string("total 12.50")) payload.push_back(static_cast<int>(c));
  const Reply made = user.call_json("POST", "/v1/vault/items", {{"name", name}, {"kind", "file"}, {"payload", payload}});
  EXPECT_EQ(made.status, 201) << made.body;
  return made.json()["data"].value("id", "");
}

// Reads a run's event stream to its end. The call returns once the service closes the stream,
// which it does when the run settles or suspends, so it also serves as a way to wait for the run.
// Only events with a seq above after_seq come back.
StreamText stream(const VaultUser& user, const std::string& run_id, std::int64_t after_seq = 0) {
  const Reply reply = get(user.service->api() + "/v1/agent/runs/" + run_id + "/stream?after_seq=" + std::to_string(after_seq),
                          {{"Authorization", "Bearer " + user.token}, {"Accept", "text/event-stream"}});
  EXPECT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.header("content-type"), "text/event-stream");
  return parse_event_stream(reply.body);
}

// Collects a run's events through the paged route, as a second source to hold the stream against.
std::vector<nlohmann::json> all_events(const VaultUser& user, const std::string& run_id) {
  std::vector<nlohmann::json> out;
  std::string after = "0";
  // A null next_after_seq marks the last page. The cap of 100 pages ends the loop even if the
  // cursor never becomes null.
  for (int page = 0; page < 100; ++page) {
    const nlohmann::json data = user.get("/v1/agent/runs/" + run_id + "/events?after_seq=" + after).json()["data"];
    for (const auto& event : data["events"]) out.push_back(event);
    if (data["next_after_seq"].is_null()) break;
    after = std::to_string(data["next_after_seq"].get<std::int64_t>());
  }
  return out;
}

// The kinds in event order, for one step or, with an empty step, for the whole run.
std::vector<std::string> kinds_of(const std::vector<nlohmann::json>& events, const std::string& step = "") {
  std::vector<std::string> out;
  for (const auto& e : events)
    if (step.empty() || e["step_id"] == step) out.push_back(e["kind"]);
  return out;
}

// One service and three users shared by all tests of the suite, so workflows and runs from one
// test are still there in the next. A test that leaves a run of alice waiting would break the form
// test, which expects exactly one run in her list and later none.
class WorkflowRuns : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = new ServiceProcess(ServiceProcess::Config{.extra_args = {"--workflow-pacing-ms", "5"}});
    alice = new VaultUser(vault_user(*service, "alice@example.com"));
    // The same account as alice under another profile, while bob is a different account. Together
    // they show that runs belong to a profile and not just to an account.
    alice_work = new VaultUser(other_profile(*alice, "Work"));
    bob = new VaultUser(vault_user(*service, "bob@example.com"));
  }
  static void TearDownTestSuite() {
    // Deleted in reverse order of creation, so the service outlives the users that hold plain
    // pointers to it.
    delete bob;
    delete alice_work;
    delete alice;
    delete service;
  }
  static ServiceProcess* service;
  static VaultUser *alice, *alice_work, *bob;
};
ServiceProcess* WorkflowRuns::service = nullptr;
VaultUser *WorkflowRuns::alice = nullptr, *WorkflowRuns::alice_work = nullptr, *WorkflowRuns::bob = nullptr;

TEST_F(WorkflowRuns, StepsStreamWorkOnTheUsersDataRetrySideBySideAndAddUpTheirCost) {
  // The steps depend on their order: look can only find the note that save has stored. Its
  // fail_attempts of 1 makes the first attempt fail and max_attempts of 2 allows the second, while
  // the shared group lets left and right run at the same time.
  const std::string id = create_workflow(*alice, workflow_body("Ferry watch", {
      agent_step("save", "remember the ferry to Skye leaves at nine"),
      agent_step("look", "find ferry Skye", {{"label", "Look it up"}, {"max_attempts", 2}, {"fail_attempts", 1}}),
      agent_step("left", "summarize the morning", {{"group", "both"}}),
      agent_step("right", "summarize the evening", {{"group", "both"}}),
  }));
  const std::string run_id = run_now(*alice, id);
  const StreamText streamed = stream(*alice, run_id);  // from the start to run-finish, then closed
  // Stops the test here if nothing came, since front() and back() on an empty list are undefined.
  ASSERT_FALSE(streamed.events.empty());
  const std::vector<std::int64_t> seqs = seqs_of(streamed.events);
  // Sequence numbers start at 1 for each run, so the event at index 0 has seq 1.
  for (std::size_t i = 0; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], static_cast<std::int64_t>(i + 1)) << "no gap, no repeat";
  for (std::size_t i = 0; i < seqs.size(); ++i) EXPECT_EQ(streamed.ids[i], std::to_string(seqs[i])) << "each event's id is its seq";
  EXPECT_EQ(streamed.events.front()["kind"], "run-start");
  EXPECT_EQ(streamed.events.back()["kind"], "run-finish");
  EXPECT_EQ(streamed.events, all_events(*alice, run_id)) << "the events pages hold what was streamed";

  // The failed attempt, then the second one.
  std::vector<std::string> look;
  // How many output events a step sends depends on its text, so they are left out and only the
  // attempts' starts and ends are compared.
  for (const auto& kind : kinds_of(streamed.events, "look"))
    if (kind != "step-output") look.push_back(kind);
  EXPECT_EQ(look, (std::vector<std::string>{"step-start", "step-failed", "step-start", "step-finish"}));
  // tool_output stays null until a completed tool call is seen, which the is_object check below
  // relies on.
  nlohmann::json starts = nlohmann::json::array(), tool_output;
  for (const auto& e : streamed.events) {
    if (e["step_id"] == "look" && e["kind"] == "step-start") starts.push_back(e["payload"]["attempt"]);
    if (e["step_id"] == "look" && e["kind"] == "step-failed") EXPECT_EQ(e["payload"]["attempt"], 1);
    if (e["step_id"] == "look" && e["kind"] == "step-output" && e["payload"].contains("tool") &&
        e["payload"]["tool"]["phase"] == "completed")
      tool_output = e["payload"]["tool"]["output"];
  }
  EXPECT_EQ(starts, nlohmann::json({1, 2}));
  // These two stop the test before the first item is read from a missing or empty result.
  ASSERT_TRUE(tool_output.is_object()) << "the search streamed a finished tool call";
  ASSERT_FALSE(tool_output["items"].empty()) << "it found the note the first step saved";
  EXPECT_NE(tool_output["items"][0]["name"].get<std::string>().find("ferry"), std::string::npos) << tool_output.dump();

  // The grouped steps ran side by side: the second started before the first finished.
  std::size_t right_start = 0, left_finish = 0;
  // Positions in the stream serve as the timeline. If left never finishes, left_finish stays 0 and
  // the comparison below fails, as no index is less than 0.
  for (std::size_t i = 0; i < streamed.events.size(); ++i) {
    if (streamed.events[i]["step_id"] == "right" && streamed.events[i]["kind"] == "step-start") right_start = i;
    if (streamed.events[i]["step_id"] == "left" && streamed.events[i]["kind"] == "step-finish") left_finish = i;
  }
  EXPECT_LT(right_start, left_finish);

  const nlohmann::json detail = run_detail(*alice, run_id);
  EXPECT_EQ(detail["run"]["status"], "success");
  EXPECT_EQ(detail["workflow_name"], "Ferry watch");
  EXPECT_EQ(detail["step_labels"]["look"], "Look it up");
  EXPECT_EQ(step_of(detail, "look")["attempt"], 2);
  EXPECT_EQ(step_of(detail, "look")["max_attempts"], 2);
  EXPECT_EQ(step_of(detail, "look")["status"], "success");
  EXPECT_EQ(detail["run"]["output"], step_of(detail, "right")["output"]) << "the run gives back its last step's output";
  // Five agent passes (the failed attempt counts): their tokens and cost add up exactly.
  const nlohmann::json& run = detail["run"];
  // The passes are save, look twice, left and right. Each one counts 100 cached input tokens,
  // which makes 500.
  EXPECT_EQ(run["total_cached_input_tokens"], 5 * 100);
  // The input total includes the cached tokens, so they are taken out before the full input price
  // is applied. The 500 cached ones then cost 500 * 0.3e-6 = 0.00015, and output is charged at
  // 15e-6 a token.
  const double expected_cost = (run["total_input_tokens"].get<double>() - 500) * 3e-6 + 500 * 0.3e-6 +
                               run["total_output_tokens"].get<double>() * 15e-6;
  // The service adds up the cost pass by pass and the test computes it from totals, so
  // floating-point rounding may differ slightly.
  EXPECT_NEAR(run["total_cost_usd"].get<double>(), expected_cost, 1e-9);
  EXPECT_GT(run["total_output_tokens"].get<int>(), 5 * 20);
  // The head route gives a short form of the run, and its fields have to agree with the full
  // detail.
  const nlohmann::json head = alice->get("/v1/agent/runs/" + run_id + "/head").json()["data"];
  for (const char* field : {"status", "updated_at", "total_cost_usd", "total_input_tokens", "total_cached_input_tokens", "total_output_tokens"})
    EXPECT_EQ(head[field], run[field]) << field;
  // The workflow's last run time is when the run was created, not when it ended.
  EXPECT_EQ(alice->get("/v1/agent/workflows/" + id).json()["data"]["last_run_at"], run["created_at"]);

  // A stream asked for after a finished run's last event ends at once with nothing.
  EXPECT_TRUE(stream(*alice, run_id, seqs.back()).events.empty());
  // after_seq is exclusive. If the last seq were 12, this would ask for what follows 9 and get 10,
  // 11 and 12.
  const StreamText tail = stream(*alice, run_id, seqs.back() - 3);
  EXPECT_EQ(seqs_of(tail.events), (std::vector<std::int64_t>{seqs.back() - 2, seqs.back() - 1, seqs.back()}));
}

// Takes one run through its whole wait: it suspends at the form, stays suspended through each
// refused answer, then resumes and finishes with a full set of answers.
TEST_F(WorkflowRuns, AFormSuspendsTheRunAndOnlyFittingAnswersResumeIt) {
  const std::string id = create_workflow(*alice, workflow_body("Invoice approval", {
      agent_step("prepare", "summarize the invoice"),
      {{"id", "ask"}, {"kind", "form"}, {"label", "Approve it"}, {"form", kEveryFieldForm}},
      agent_step("file", "summarize the answer"),
  }));
  const std::string run_id = run_now(*alice, id);
  const StreamText streamed = stream(*alice, run_id);
  ASSERT_FALSE(streamed.events.empty());
  EXPECT_EQ(streamed.events.back()["kind"], "suspended") << "the stream ends once the run waits";
  EXPECT_EQ(streamed.events.back()["payload"], kEveryFieldForm);
  nlohmann::json detail = run_detail(*alice, run_id);
  EXPECT_EQ(detail["run"]["status"], "suspended");
  EXPECT_EQ(step_of(detail, "ask")["status"], "suspended");
  EXPECT_EQ(step_of(detail, "ask")["suspend_payload"], kEveryFieldForm);
  // This list holds runs that are still open, so alice's finished runs from other tests don't
  // appear. It is empty again at the end of the test.
  const nlohmann::json waiting = alice->get("/v1/agent/runs").json()["data"]["runs"];
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0]["id"], run_id);

  const std::string receipt = vault_file(*alice, "receipt.txt");
  // A real file in someone else's Vault, which must be refused just like an id that doesn't exist.
  const std::string bobs = vault_file(*bob, "bobs-receipt.txt");
  const auto answers = [](nlohmann::json fields) { return nlohmann::json{{"version", 1}, {"fields", std::move(fields)}}; };
  // A step that isn't waiting gives 409, whether it has finished or doesn't exist, and an answer
  // that doesn't fit gives 400. Most rows for ask leave out the required amount, yet expect the
  // message about the field they do send, so a wrong value has to be reported even when a required
  // one is missing.
  const struct Case {
    std::string step;
    nlohmann::json data;
    int status;
    std::string says;
  } cases[] = {
      {"prepare", answers({{"amount", 1}}), 409, "The step \"prepare\" is not waiting for an answer."},
      {"nope", answers({{"amount", 1}}), 409, "is not waiting for an answer"},
      {"ask", answers({{"approve", "yes"}}), 400, "Approve must be yes or no."},
      {"ask", answers({{"amount", "12"}}), 400, "Amount must be a number."},
      {"ask", answers({{"currency", "GBP"}}), 400, "Currency offers no choice \"GBP\"."},
      {"ask", answers({{"vendor", "Initech"}}), 400, "Vendor offers no choice"},
      {"ask", answers({{"tags", {"travel", "boats"}}}), 400, "Tags offers no choice \"boats\"."},
      {"ask", answers({{"tags", "travel"}}), 400, "Tags must be a list of choices."},
      {"ask", answers({{"due", "31/01/2026"}}), 400, "Due must be a date"},
      {"ask", answers({{"at", "25:00"}}), 400, "At must be a time"},
      {"ask", answers({{"note", 5}}), 400, "Note must be text."},
      {"ask", answers({{"lines", "two rows"}}), 400, "Lines must be a list of rows."},
      {"ask", answers({{"receipt", "receipt.txt"}}), 400, "Receipt must be a file from your Vault."},
      {"ask", answers({{"receipt", {{"vault_item_id", bobs}}}}), 400, "Receipt names a file that is not in your Vault."},
      {"ask", answers({{"receipt", {{"vault_item_id", "01ARZ3NDEKTSV4RRFFQ69G5FAV"}}}}), 400, "not in your Vault"},
      {"ask", answers({{"colour", "red"}}), 400, "This form has no field \"colour\"."},
      {"ask", answers({{"note", "   "}}), 400, "Fill in what you have first."},
      {"ask", "approve", 400, "The answers must be an object."},
  };
  // All rows go to the same run. That works because a refused answer leaves it suspended, so no
  // row depends on the ones before it.
  for (const Case& c : cases) {
    const Reply reply = alice->call_json("POST", "/v1/agent/runs/" + run_id + "/resume", {{"step", c.step}, {"resume_data", c.data}});
    EXPECT_EQ(reply.status, c.status) << c.data.dump() << ": " << reply.body;
    const std::string message = reply.json()["error"].value("message", "");
    EXPECT_NE(message.find(c.says), std::string::npos) << c.data.dump() << ": " << message;
  }
  detail = run_detail(*alice, run_id);
  EXPECT_EQ(detail["run"]["status"], "suspended") << "nothing changed";
  EXPECT_EQ(step_of(detail, "ask")["status"], "suspended");
  // A refused answer must not be stored either, not even on the step that is still waiting.
  EXPECT_TRUE(step_of(detail, "ask")["resume_payload"].is_null());
  // The last seq is still that of the suspended event, so the refusals left no trace in the
  // history.
  EXPECT_EQ(seqs_of(all_events(*alice, run_id)).back(), streamed.events.back()["seq"]) << "no event was added";

  // A fitting answer for every field of the form. The spaces around note are there to show the
  // trimming.
  const nlohmann::json fields = {{"approve", true}, {"note", "  looks right  "}, {"details", "Two lines."}, {"due", "2026-01-31"},
                                 {"at", "09:30"}, {"amount", 12.5}, {"currency", "EUR"}, {"vendor", "Acme"},
                                 {"tags", {"travel"}}, {"receipt", {{"vault_item_id", receipt}}},
                                 {"lines", {{{"item", "Taxi"}}}}, {"terms", "Agreed"}, {"portal", "https://example.com/done"}};
  // The thread travels beside the fields. It is kept in the step's resume_payload but stays out of
  // its output, which holds the fields alone.
  const Reply resumed = alice->call_json("POST", "/v1/agent/runs/" + run_id + "/resume",
                                         {{"step", "ask"}, {"resume_data", {{"version", 1}, {"fields", fields}, {"thread", {{"session_id", "wf-x"}}}}}});
  ASSERT_EQ(resumed.status, 200) << resumed.body;
  // Both outcomes are named, so the status check below tells which one came.
  detail = wait_for_run(*alice, run_id, "success,failed");
  EXPECT_EQ(detail["run"]["status"], "success");
  nlohmann::json stored = fields;
  stored["note"] = "looks right";
  EXPECT_EQ(step_of(detail, "ask")["output"], stored) << "text is trimmed, the rest kept as sent";
  EXPECT_EQ(step_of(detail, "ask")["resume_payload"]["thread"], (nlohmann::json{{"session_id", "wf-x"}}));
  EXPECT_EQ(step_of(detail, "file")["status"], "success");
  // The same kind of answer that would have fitted earlier is now refused because of the run's
  // state.
  const Reply again = alice->call_json("POST", "/v1/agent/runs/" + run_id + "/resume", {{"step", "ask"}, {"resume_data", answers({{"amount", 1}})}});
  EXPECT_EQ(again.status, 409) << "a finished run waits for nothing";
  EXPECT_EQ(alice->get("/v1/agent/runs").json()["data"]["runs"], nlohmann::json::array());
}

// Covers three ways to act on a run: retrying a failed step continues the same run, run-from
// starts a new run that reuses earlier outputs, and cancel ends one that is still open.
TEST_F(WorkflowRuns, CancelRetryAStepAndRunFromAStep) {
  // A step that fails its only attempt fails the run; retrying it passes and the run goes on.
  const std::string flaky = create_workflow(*alice, workflow_body("Flaky", {
      agent_step("one", "summarize one"), agent_step("two", "summarize two", {{"fail_attempts", 1}}), agent_step("three", "summarize three")}));
  const std::string run_id = run_now(*alice, flaky);
  nlohmann::json detail = wait_for_run(*alice, run_id, "failed,success");
  ASSERT_EQ(detail["run"]["status"], "failed");
  EXPECT_NE(detail["run"]["error"].get<std::string>().find("Step \"two\" failed"), std::string::npos) << detail["run"]["error"];
  EXPECT_EQ(step_of(detail, "two")["status"], "failed");
  // step_of gives null here because a step that was never reached has no step run at all, which
  // differs from one marked skipped.
  EXPECT_TRUE(step_of(detail, "three").is_null()) << "nothing ran after the failed step";
  // Step one exists but succeeded, which is a conflict, while the unknown zzz in the next check is
  // simply not found.
  EXPECT_EQ(alice->call("POST", "/v1/agent/runs/" + run_id + "/steps/one/retry").status, 409) << "only a failed step";
  EXPECT_EQ(alice->call("POST", "/v1/agent/runs/" + run_id + "/steps/zzz/retry").status, 404);
  const Reply retried = alice->call("POST", "/v1/agent/runs/" + run_id + "/steps/two/retry");
  ASSERT_EQ(retried.status, 200) << retried.body;
  detail = wait_for_run(*alice, run_id, "success,failed");
  EXPECT_EQ(detail["run"]["status"], "success");
  // The retry also clears the error that the first failure left on the run.
  EXPECT_TRUE(detail["run"]["error"].is_null());
  // Iterations count from 0, so the retried pass is number 1.
  EXPECT_EQ(step_of(detail, "two")["iteration"], 1) << "a second pass";
  EXPECT_EQ(step_of(detail, "three")["status"], "success");

  // Run from the last step: a new run, the steps before it kept as they were.
  const Reply from = alice->call("POST", "/v1/agent/runs/" + run_id + "/steps/three/run-from");
  ASSERT_EQ(from.status, 202) << from.body;
  const std::string fresh = from.json()["data"]["run_id"];
  EXPECT_NE(fresh, run_id);
  detail = wait_for_run(*alice, fresh, "success,failed");
  // The steps before the chosen one are marked skipped but carry the outputs of the source run, so
  // later steps can still build on them.
  EXPECT_EQ(step_of(detail, "one")["status"], "skipped");
  EXPECT_EQ(step_of(detail, "one")["output"], step_of(run_detail(*alice, run_id), "one")["output"]);
  EXPECT_EQ(step_of(detail, "two")["status"], "skipped");
  EXPECT_EQ(step_of(detail, "two")["output"], step_of(run_detail(*alice, run_id), "two")["output"]);
  EXPECT_EQ(step_of(detail, "three")["status"], "success");
  EXPECT_EQ(detail["run"]["status"], "success");
  EXPECT_EQ(detail["run"]["trigger"], "run-from");
  // A kept step has a record in the run but no events, since nothing was executed for it.
  EXPECT_EQ(kinds_of(all_events(*alice, fresh), "one"), std::vector<std::string>{}) << "the kept steps did not run";
  EXPECT_EQ(kinds_of(all_events(*alice, fresh), "two"), std::vector<std::string>{});

  // Cancel a waiting run; a finished one cannot be canceled.
  const std::string waits = create_workflow(*alice, workflow_body("Waits", {{{"id", "ask"}, {"kind", "form"}, {"form", kEveryFieldForm}}}));
  const std::string waiting = run_now(*alice, waits);
  wait_for_run(*alice, waiting, "suspended");
  const Reply canceled = alice->call("POST", "/v1/agent/runs/" + waiting + "/cancel");
  ASSERT_EQ(canceled.status, 200) << canceled.body;
  EXPECT_EQ(canceled.json()["data"]["status"], "canceled");
  detail = run_detail(*alice, waiting);
  // The step that was waiting is closed as skipped, so it no longer counts as open.
  EXPECT_EQ(step_of(detail, "ask")["status"], "skipped");
  EXPECT_EQ(all_events(*alice, waiting).back()["kind"], "canceled");
  // One run was canceled and the other succeeded, and both count as finished and refuse the
  // cancel.
  for (const std::string& done : {waiting, run_id}) {
    const Reply refused = alice->call("POST", "/v1/agent/runs/" + done + "/cancel");
    EXPECT_EQ(refused.status, 409) << refused.body;
    EXPECT_NE(refused.json()["error"]["message"].get<std::string>().find("already"), std::string::npos);
  }
  EXPECT_EQ(run_detail(*alice, run_id)["run"]["status"], "success") << "the refused cancel changed nothing";
}

// Tries each run route from another profile and from another account. The run does exist, so a 404
// instead of a refusal of rights also keeps its existence from showing.
TEST_F(WorkflowRuns, AnotherProfilesRunIsNotThere) {
  const std::string id = create_workflow(*alice, workflow_body("Private"));
  const std::string run_id = run_now(*alice, id);
  wait_for_run(*alice, run_id, "success");
  for (const VaultUser* stranger : {alice_work, bob}) {
    for (const auto& [method, suffix] : std::vector<std::pair<std::string, std::string>>{
             {"GET", ""}, {"GET", "/head"}, {"GET", "/events"}, {"GET", "/stream"}, {"POST", "/cancel"},
             {"POST", "/resume"}, {"POST", "/steps/agent1/retry"}, {"POST", "/steps/agent1/run-from"}}) {
      // The same body goes to each route. It matters to resume, where it keeps the request from
      // looking like one with no step or answer.
      const Reply reply = stranger->call_json(method, "/v1/agent/runs/" + run_id + suffix, {{"step", "agent1"}, {"resume_data", {{"message", "hi"}}}});
      EXPECT_EQ(reply.status, 404) << method << " " << suffix << ": " << reply.body;
      // The stream route has to refuse before it starts an event stream, so the refusal must not
      // carry that content type.
      EXPECT_EQ(reply.header("content-type").find("text/event-stream"), std::string::npos);
    }
  }
  // Malformed input from the owner is a bad request, unlike a well-formed id that isn't found.
  EXPECT_EQ(alice->get("/v1/agent/runs/not-a-run").status, 400);
  EXPECT_EQ(alice->get("/v1/agent/runs/" + run_id + "/events?after_seq=-1").status, 400);
  // The refused run-from calls would have shown up here as extra runs.
  EXPECT_EQ(alice->get("/v1/agent/workflows/" + id + "/runs").json()["data"]["runs"].size(), 1u) << "no run was added";
}

// A slower service, so a stream can be cut while the run goes on and idle gaps are long
// enough for keep-alives.
TEST(WorkflowRunStream, CutMidRunAndResumedFromTheLastSeqLosesAndRepeatsNothing) {
  // Work is paced at 120 ms and keep-alives come after 40 ms, so an idle gap has room for about
  // three of them before the next event.
  ServiceProcess service(ServiceProcess::Config{.extra_args = {"--workflow-pacing-ms", "120", "--workflow-keepalive-ms", "40"}});
  const VaultUser alice = vault_user(service, "slow@example.com");
  const std::string id = create_workflow(alice, workflow_body("Slow", {agent_step("a", "summarize the week in a few words"), agent_step("b", "summarize again")}));
  const std::string run_id = run_now(alice, id);
  std::int64_t last_seen = 0;
  std::vector<nlohmann::json> first_part;
  {
    // Reads the socket directly, because a normal request would only return once the stream had
    // ended. The inner block sets the moment of the cut, as the connection closes when it goes out
    // of scope.
    RawConnection connection(service.api(), 5000);
    ASSERT_TRUE(connection.write("GET /v1/agent/runs/" + run_id + "/stream?after_seq=0 HTTP/1.1\r\nHost: " + connection.host() +
                                 "\r\nAuthorization: Bearer " + alice.token + "\r\nAccept: text/event-stream\r\n\r\n"));
    // Three events in, then an idle gap before the next.
    connection.read_until("\"seq\":3,");
    // The text runs from the status line on, including what the first read_until took in, so the
    // headers and the early events can be checked together.
    const std::string text = connection.read_until(": keep-alive");
    const std::string body = text.substr(text.find("\r\n\r\n") + 4);
    EXPECT_NE(text.find("HTTP/1.1 200"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("text/event-stream"), std::string::npos);
    // Chunked framing aside, the event lines are intact: read them back from the raw text.
    std::string unchunked;
    // Undoes HTTP chunked encoding: a size in hex, a line break, that many bytes, and another line
    // break. For a first chunk of "1a", or 26 bytes, line_end is 2, the data starts at 4, and the
    // next chunk starts at 2 + 2 + 26 + 2 = 32.
    for (std::size_t at = 0; at < body.size();) {
      const std::size_t line_end = body.find("\r\n", at);
      if (line_end == std::string::npos) break;
      const std::size_t size = std::stoul(body.substr(at, line_end - at), nullptr, 16);
      // Size 0 is the closing chunk. A chunk that was only partly read is dropped whole, so
      // last_seen stays at the last complete event and the second request asks for the dropped one
      // again.
      if (size == 0 || line_end + 2 + size > body.size()) break;
      unchunked += body.substr(line_end + 2, size);
      at = line_end + 2 + size + 2;
    }
    const StreamText part = parse_event_stream(unchunked);
    EXPECT_FALSE(part.comments.empty());
    EXPECT_NE(std::find(part.comments.begin(), part.comments.end(), ": keep-alive"), part.comments.end())
        << "an idle stream sends keep-alive comments";
    first_part = part.events;
    // At least three events were awaited above; this also keeps back() from being called on an
    // empty list.
    ASSERT_GE(first_part.size(), 3u);
    last_seen = first_part.back()["seq"];
  }  // the connection is cut here, mid-run
  EXPECT_NE(run_detail(alice, run_id)["run"]["status"], "success") << "the run was still going when the stream was cut";
  // Asks only for what follows the last complete event, so with last_seen at 3 the first event
  // here has seq 4.
  const Reply rest = get(service.api() + "/v1/agent/runs/" + run_id + "/stream?after_seq=" + std::to_string(last_seen),
                         {{"Authorization", "Bearer " + alice.token}});
  ASSERT_EQ(rest.status, 200);
  // Both parts are joined in the order received, without sorting or removing repeats, so a lost or
  // repeated event breaks the numbering below.
  std::vector<nlohmann::json> joined = first_part;
  for (const auto& event : parse_event_stream(rest.body).events) joined.push_back(event);
  EXPECT_EQ(joined.back()["kind"], "run-finish");
  const std::vector<std::int64_t> seqs = seqs_of(joined);
  for (std::size_t i = 0; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], static_cast<std::int64_t>(i + 1));
  EXPECT_EQ(joined, all_events(alice, run_id));
}

// Kills the service with one run at work and another waiting for an answer, then starts a second
// one on the same data folder to see how each run is treated.
TEST(WorkflowRunRestart, ARunCaughtByAStopIsFailedWithAReasonAndAWaitingOneResumesAfter) {
  // The process id in the name keeps test processes running at the same time from sharing a
  // folder.
  const auto data = std::filesystem::temp_directory_path() / ("velto-run-restart-" + std::to_string(getpid()));
  // Both services get this same config, and with it the same folder. The slow pacing of 150 ms
  // keeps the long run at work until the kill.
  ServiceProcess::Config config{.extra_args = {"--workflow-pacing-ms", "150"}, .data_dir = data};
  // Held by a pointer so the first service can be ended before the second one opens the same data.
  auto service = std::make_unique<ServiceProcess>(config);
  VaultUser alice = vault_user(*service, "restart@example.com");
  const std::string slow = create_workflow(alice, workflow_body("Long one", {agent_step("a", "summarize a long year"), agent_step("b", "summarize it again")}));
  const std::string waits = create_workflow(alice, workflow_body("Waits", {{{"id", "ask"}, {"kind", "form"}, {"form", kEveryFieldForm}}, agent_step("after", "summarize")}));
  // The waiting run is brought to its form before the slow one starts, so little time passes
  // between the slow run's start and the kill.
  const std::string waiting = run_now(alice, waits);
  wait_for_run(alice, waiting, "suspended");
  const std::string running = run_now(alice, slow);
  wait_for_run(alice, running, "running");
  service->kill_now();  // no clean shutdown
  service.reset();
  ServiceProcess again(config);
  // The helpers reach the service through this pointer, which would otherwise still point at the
  // object just destroyed.
  alice.service = &again;  // the signing key lives in the data folder: the token still holds

  // Read without waiting: the new service must have settled the interrupted run by the time it
  // answers requests.
  const nlohmann::json failed = run_detail(alice, running);
  EXPECT_EQ(failed["run"]["status"], "failed");
  EXPECT_NE(failed["run"]["error"].get<std::string>().find("The service stopped while this run was in progress."), std::string::npos);
  EXPECT_FALSE(failed["run"]["ended_at"].is_null());
  // How far the run got depends on timing, so a step may have succeeded before the kill, but none
  // may be left as running.
  for (const auto& step : failed["step_runs"]) EXPECT_TRUE(step["status"] == "success" || step["status"] == "failed") << step.dump();
  // Streaming from the start replays the stored events and ends, with the failure recorded at the
  // restart as the last one.
  EXPECT_EQ(stream(alice, running).events.back()["kind"], "run-failed") << "a watcher learns it too";

  EXPECT_EQ(run_detail(alice, waiting)["run"]["status"], "suspended") << "a run waiting for a person keeps waiting";
  // Amount is the only required field, so this is the smallest answer that fits.
  const Reply resumed = alice.call_json("POST", "/v1/agent/runs/" + waiting + "/resume",
                                        {{"step", "ask"}, {"resume_data", {{"version", 1}, {"fields", {{"amount", 3}}}}}});
  ASSERT_EQ(resumed.status, 200) << resumed.body;
  // The step after the form runs on the new service, so the waiting run is picked up in full and
  // not just marked as answered.
  EXPECT_EQ(wait_for_run(alice, waiting, "success,failed")["run"]["status"], "success");
  std::error_code ec;
  // The error_code form reports a failed removal through ec instead of throwing, so cleanup can't
  // fail the test.
  std::filesystem::remove_all(data, ec);
}

}  // namespace
}  // namespace velto::test
