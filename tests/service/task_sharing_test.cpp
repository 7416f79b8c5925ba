// Tasks shared between accounts: who may read a task and do each act, as the owner, the
// person it is assigned to, a collaborator, a stranger and the owner's agent; and that every
// refusal leaves the task exactly as it was.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "list_callers.h"

namespace velto::test {
namespace {

using nlohmann::json;

// Drives the tasks API as three accounts on one service and checks what each may see and do. Tests
// create tasks with made(), act on them with act() and look at the result with read(), all of
// which go through call(). Two refusals are kept apart throughout: 404 when the caller may not see
// the task, 403 when they see it but may not do the act. Tasks pile up on the shared accounts, so
// each test works with ids it created itself and does not expect a board to be empty.
class TaskSharing : public ::testing::Test {
 protected:
  // Ann and Ben are connected; Cy is on Velto but connected with neither.
  static void SetUpTestSuite() {
    service = new ServiceProcess();
    ann = person("ann@example.com");
    ben = person("ben@example.com");
    cy = person("cy@example.com");
    // Connecting takes two calls in this order: Ann asks by email address, then Ben accepts by her
    // user id. The tests need the connection, since assigning to someone not connected is refused
    // with 403.
    EXPECT_EQ(post_json(service->api() + "/api/agent/contacts", {{"to", "ben@example.com"}}, bearer(ann.token)).status, 200);
    EXPECT_EQ(post_json(service->api() + "/api/agent/contacts/accept", {{"from", ann.user_id}}, bearer(ben.token)).status, 200);
  }
  static void TearDownTestSuite() { delete service; }

  static Caller person(const std::string& email) {
    const Account account = verified_account(*service, email);
    // The session token from sign-up is exchanged for the token that call() sends as the bearer.
    return {account.user_id, vault_token(*service, account.session_token)};
  }
  static Reply call(const std::string& method, const std::string& path, const json& body, const Caller& who) {
    auto headers = bearer(who.token);
    headers.emplace("Content-Type", "application/json");
    // A GET goes out with an empty body whatever was passed, so callers give json() as a filler.
    return send(method, service->api() + "/v1/agent" + path, method == "GET" ? "" : body.dump(), headers);
  }
  // The id in the path names the job; a "task" in the body picks a step inside it. The reply comes
  // back unchecked, because many tests expect a refusal.
  static Reply act(const std::string& id, const json& body, const Caller& who) {
    return call("POST", "/tasks/" + id + "/act", body, who);
  }
  static json made(const json& body, const Caller& who) {
    Reply reply = call("POST", "/tasks", body, who);
    // For tasks that must be created. A test that needs the status itself posts through call()
    // instead.
    EXPECT_EQ(reply.status, 201) << body.dump() << ": " << reply.body;
    return reply.json()["data"];
  }
  static json read(const std::string& id, const Caller& who) {
    Reply reply = call("GET", "/tasks/" + id, json(), who);
    // Expects success, so use it only for a caller who may see the task; checks for 404 go through
    // call(). The record sits one level deeper here, under "task", than in the reply to a create.
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json()["data"]["task"];
  }
  static json may(const json& task, const std::string& action) {
    for (const json& entry : task["may"])
      if (entry["action"] == action) return entry;
    // An action that is not listed gives null, which fails a comparison with true, false or a list
    // of reasons.
    return nullptr;
  }

  static ServiceProcess* service;
  static Caller ann, ben, cy;
};
ServiceProcess* TaskSharing::service = nullptr;
Caller TaskSharing::ann, TaskSharing::ben, TaskSharing::cy;

// A fresh job of one kind for each row, so no row depends on what another did:
//   own:       Ann's, not shared, with one open step
//   assigned:  Ann's, assigned to Ben, with one open step
//   collab:    Ann's, Ben added as a collaborator
//   dismissed: Ann's, dismissed
//   velto:     Ann's, given to her agent, its one step a payment (where the agent stops)
//   bens:      Ben's own
struct Job {
  std::string id;
  // Stands in for "$step" in a row's body. In a velto job it is the payment step.
  std::string step_id;
};

TEST_F(TaskSharing, WhoMayReadAndDoWhat) {
  // Builds the job in two stages: create it, then apply at most one act by Ann to bring it into
  // the wanted state. The kinds own, assigned and bens need no second stage.
  auto job = [&](const std::string& kind) {
    const Caller& holder = kind == "bens" ? ben : ann;
    json body = {{"title", "Job " + kind}, {"steps", {{{"title", "First step"}}}}};
    if (kind == "assigned") body["user"] = ben.user_id;
    // The agent stops at once on a payment step, so its job keeps still while a row runs.
    if (kind == "velto") body["steps"] = json::array();
    const json task = made(body, holder);
    // A velto job starts without steps, so there is no steps[0] to read; its step id is filled in
    // just below.
    Job out{task["id"], kind == "velto" ? "" : task["steps"][0]["id"].get<std::string>()};
    if (kind == "velto")
      out.step_id = made({{"title", "Pay"}, {"parent", out.id},
                          {"questions", {{{"question", "Pay"}, {"kind", "payment"}, {"amount", 10}}}}}, ann)["id"];
    // Stays null for kinds without a further act. The payment step already exists when
    // assign_to_velto is sent, so the agent meets it instead of an empty job.
    json setup;
    if (kind == "collab") setup = {{"action", "manage_collaborators"}, {"user", ben.user_id}};
    if (kind == "dismissed") setup = {{"action", "dismiss"}};
    if (kind == "velto") setup = {{"action", "assign_to_velto"}};
    if (!setup.is_null()) {
      EXPECT_EQ(act(out.id, setup, ann).status, 200) << kind;
    }
    return out;
  };
  const json note = {{"action", "write_messages"}, {"body", "On it"}, {"audience", "everyone"}};
  const json rename = {{"action", "edit_title_description"}, {"fields", {{"title", "Renamed"}}}};
  const struct Case {
    // A key into the callers map. Comparisons wrap it in std::string, since == on two char
    // pointers would compare addresses, not text.
    const char* who;
    std::string kind;
    json body;  // "$step" as `task` names the job's step
    // Two rows show the split: Ben dismissing the assigned job gets 403 because he can see it, but
    // 404 for Ann's unshared one.
    int status;
  } cases[] = {
      // The owner does everything its state allows.
      {"ann", "own", rename, 200},
      {"ann", "own", {{"action", "dismiss"}, {"body", "Not needed"}}, 200},
      {"ann", "own", {{"action", "finish_with_steps"}}, 200},
      {"ann", "own", {{"action", "mark_task_done"}}, 403},  // its step is open
      {"ann", "own", {{"action", "mark_step_done"}, {"task", "$step"}}, 200},
      {"ann", "own", {{"action", "assign"}, {"user", ben.user_id}}, 200},
      {"ann", "own", {{"action", "assign"}, {"user", cy.user_id}}, 403},  // not connected
      {"ann", "own", {{"action", "manage_collaborators"}, {"user", cy.user_id}}, 403},
      {"ann", "own", {{"action", "reopen"}}, 403},  // it is open
      {"ann", "dismissed", {{"action", "reopen"}}, 200},
      {"ann", "dismissed", rename, 403},
      {"ann", "dismissed", note, 403},
      {"ann", "dismissed", {{"action", "mark_step_done"}, {"task", "$step"}}, 403},
      {"ann", "assigned", {{"action", "take_back"}}, 200},
      {"ann", "bens", note, 404},
      // The assignee works on it and talks about it, but does not reshape, hand on or end it.
      {"ben", "assigned", {{"action", "mark_step_done"}, {"task", "$step"}}, 200},
      {"ben", "assigned", {{"action", "finish_with_steps"}}, 200},
      {"ben", "assigned", note, 200},
      {"ben", "assigned", rename, 403},
      {"ben", "assigned", {{"action", "dismiss"}}, 403},
      {"ben", "assigned", {{"action", "assign"}, {"user", ann.user_id}}, 403},
      {"ben", "assigned", {{"action", "take_back"}}, 403},
      {"ben", "assigned", {{"action", "change_steps"}, {"add", json::array()}}, 403},
      {"ben", "assigned", {{"action", "manage_collaborators"}, {"user", ann.user_id}}, 403},
      {"ben", "assigned", {{"action", "edit_due_date"}, {"fields", {{"due_at", 1}}}}, 403},
      // A collaborator only talks.
      {"ben", "collab", note, 200},
      {"ben", "collab", {{"action", "mark_step_done"}, {"task", "$step"}}, 403},
      {"ben", "collab", {{"action", "dismiss"}}, 403},
      // Not shared: as if the task did not exist.
      {"ben", "own", note, 404},
      {"ben", "own", {{"action", "dismiss"}}, 404},
      {"ben", "velto", {{"action", "mark_step_done"}, {"task", "$step"}}, 404},
      {"cy", "assigned", note, 404},
      {"cy", "assigned", {{"action", "mark_step_done"}, {"task", "$step"}}, 404},
      {"cy", "collab", note, 404},
      {"cy", "own", {{"action", "reopen"}}, 404},
      {"cy", "bens", {{"action", "dismiss"}}, 404},
  };
  const std::map<std::string, const Caller*> callers = {{"ann", &ann}, {"ben", &ben}, {"cy", &cy}};
  for (const Case& c : cases) {
    const Job j = job(c.kind);
    const Caller& holder = c.kind == "bens" ? ben : ann;
    json body = c.body;
    // The step's id is not known until the job has been made, so rows carry a placeholder. value()
    // gives "" when a body has no "task", which leaves those bodies as they are.
    if (body.value("task", "") == "$step") body["task"] = j.step_id;
    // Read as the holder, not as the acting caller, who may have no right to see the job. The
    // record is compared whole after a refusal.
    const json before = read(j.id, holder);
    const Reply reply = act(j.id, body, *callers.at(c.who));
    const std::string row = std::string(c.who) + " " + c.kind + " " + body.dump();
    EXPECT_EQ(reply.status, c.status) << row << ": " << reply.json()["error"];
    if (c.status != 200) {
      EXPECT_FALSE(reply.json()["error"]["message"].get<std::string>().empty()) << row;
      EXPECT_EQ(read(j.id, holder), before) << row << ": a refusal changes nothing";
    }
    // Reading follows the same rule as acting: a job not shared with the caller is not there.
    const bool sees = c.who == std::string("ann") ? c.kind != "bens"
                      : c.who == std::string("ben") ? c.kind != "own" && c.kind != "velto"
                                                    : false;
    // Checked after the act, so it also shows that sight of a job survives it: Ben finishes the
    // assigned job and still reads it with 200, and Ann still reads one she has dismissed.
    EXPECT_EQ(call("GET", "/tasks/" + j.id, json(), *callers.at(c.who)).status, sees ? 200 : 404) << row;
  }
}

TEST_F(TaskSharing, AStepOfAnotherJobCannotBeReachedThroughOnesOwn) {
  const json anns = made({{"title", "Ann's secret"}, {"steps", {{{"title", "Hidden step"}}}}}, ann);
  const json cys = made({{"title", "Cy's own"}}, cy);
  const std::string hidden = anns["steps"][0]["id"];
  // Cy may act on the job in the path, so the 404 has to come from checking that the step belongs
  // to that job. Both a change of state and a plain message are tried.
  for (const json& body : {json{{"action", "mark_step_done"}, {"task", hidden}},
                           json{{"action", "write_messages"}, {"task", hidden}, {"body", "hi"}}})
    EXPECT_EQ(act(cys["id"], body, cy).status, 404) << body.dump();
  EXPECT_EQ(call("GET", "/tasks/" + hidden, json(), cy).status, 404);
  EXPECT_EQ(read(anns["id"], ann)["steps"][0]["state"], "open");
  // Nor can a stranger's task be pulled in as a step, or waited on.
  EXPECT_EQ(act(cys["id"], {{"action", "change_steps"}, {"add", {anns["id"]}}}, cy).status, 404);
  EXPECT_EQ(act(cys["id"], {{"action", "set_waiting_on"}, {"add", {anns["id"]}}}, cy).status, 404);
  // Still null, so the refused change_steps did not move Ann's job under Cy's.
  EXPECT_TRUE(read(anns["id"], ann)["parent_id"].is_null());
}

TEST_F(TaskSharing, AnAssignedTaskIsOnTheAssigneesBoardAndTheyAnswerItsQuestion) {
  // A "user" in the create body assigns the task at once; no separate assign act is needed.
  const json task = made({{"title", "Pay the plumber"}, {"user", ben.user_id}}, ann);
  const std::string id = task["id"];
  EXPECT_EQ(task["assignee"]["id"], ben.user_id);
  Reply step = call("POST", "/tasks",
                    {{"title", "Pay the deposit"}, {"parent", id},
                     {"questions", {{{"question", "Pay the deposit"}, {"kind", "payment"}, {"amount", 500}}}}},
                    ann);
  // The step's id is read from this reply and used in later calls, so the test cannot go on
  // without it.
  ASSERT_EQ(step.status, 201) << step.body;
  const std::string step_id = step.json()["data"]["id"];

  auto board = [&](const Caller& who, const std::string& tab) {
    std::vector<std::string> titles;
    // Kept in a named variable because the loop walks a reference into it; looping straight over
    // the call's result would leave that reference pointing at a destroyed temporary.
    const json list = call("GET", "/tasks?tab=" + tab, json(), who).json();
    for (const json& item : list["data"]["page"]["items"]) titles.push_back(item["title"]);
    return titles;
  };
  // Checks for one title rather than comparing whole lists, since other tests in the suite leave
  // tasks on the same boards.
  auto has = [](const std::vector<std::string>& titles, const std::string& title) {
    return std::find(titles.begin(), titles.end(), title) != titles.end();
  };
  // One task, a different tab for each side: it needs the person who holds it, while for the owner
  // it is being worked on by someone else. Cy does not see it at all.
  EXPECT_TRUE(has(board(ben, "needs_you"), "Pay the plumber"));
  EXPECT_TRUE(has(board(ann, "working"), "Pay the plumber"));
  EXPECT_FALSE(has(board(ann, "needs_you"), "Pay the plumber"));
  EXPECT_FALSE(has(board(cy, "all"), "Pay the plumber"));

  const json seen = read(id, ben);
  EXPECT_EQ(seen["assignee"]["is_you"], true);
  EXPECT_EQ(seen["roles"], json({"assignee"}));
  const json& pay = seen["steps"][0];
  // A payment step cannot simply be ticked off; it is finished by answering its question. The
  // unpaid step also blocks finishing the whole job, with the reason UnpaidInside.
  EXPECT_EQ(may(pay, "mark_step_done")["because"], json({"Payment"}));
  EXPECT_EQ(may(pay, "answer_a_step")["allowed"], true);
  EXPECT_EQ(may(pay, "edit_amount")["allowed"], false) << "only the owner changes the amount";
  EXPECT_EQ(may(seen, "finish_with_steps")["because"], json({"UnpaidInside"}));

  // Done before Ben answers, so the end of the test can tell the new amount, 750, from the
  // original 500.
  EXPECT_EQ(act(id, {{"action", "edit_amount"}, {"task", step_id}, {"fields", {{"amount", 750}}}}, ann).status, 200);
  // Refused: it names version 2 and carries no fields. The next answer names version 1 and is
  // accepted, so changing the amount did not raise the version.
  EXPECT_EQ(act(id, {{"action", "answer_a_step"}, {"task", step_id}, {"answer", {{"version", 2}, {"fields", json::object()}}}}, ben).status, 400);
  const Reply paid = act(id, {{"action", "answer_a_step"}, {"task", step_id},
                              {"answer", {{"version", 1}, {"fields", {{"payment", true}}}}}}, ben);
  ASSERT_EQ(paid.status, 200) << paid.body;

  // Ann sees the answer; paying finished the step, and a paid step is not reopened.
  const json after = read(id, ann);
  const json& done = after["steps"][0];
  EXPECT_EQ(done["state"], "done");
  EXPECT_EQ(may(done, "reopen")["because"], json({"PaidPayment"}));
  // Guards the loop below: if the conversation held no answer line, the checks inside it would
  // never run and the test would pass without them.
  bool answered = false;
  for (const json& line : done["conversation"])
    if (line["kind"] == "answer") {
      answered = true;
      EXPECT_EQ(line["by"]["id"], ben.user_id);
      // "by_you" is relative to the reader. Ann reads here, so Ben's answer is not hers.
      EXPECT_EQ(line["by_you"], false);
      EXPECT_EQ(line["value"]["fields"]["payment"], true);
    }
  EXPECT_TRUE(answered) << done["conversation"];
  json question;
  for (const json& line : done["conversation"])
    if (line["kind"] == "question") question = line;
  // The edit reached the question in the conversation, which no longer shows 500.
  EXPECT_EQ(question["fields"][0]["amount"], 750);
}

TEST_F(TaskSharing, ANoteForOneselfIsWithheldFromEveryoneElse) {
  const json task = made({{"title", "Shared notes"}, {"user", ben.user_id}}, ann);
  const std::string id = task["id"];
  EXPECT_EQ(act(id, {{"action", "write_messages"}, {"body", "Mine only"}, {"audience", "only_me"}}, ann).status, 200);
  EXPECT_EQ(act(id, {{"action", "write_messages"}, {"body", "Hello Ben"}, {"audience", "everyone"}}, ann).status, 200);
  // Keeps just the lines of kind "message", in conversation order, so lines of other kinds do not
  // disturb the comparison.
  auto messages = [](const json& t) {
    std::vector<std::string> out;
    for (const json& line : t["conversation"])
      if (line["kind"] == "message") out.push_back(line["body"]);
    return out;
  };
  EXPECT_EQ(messages(read(id, ann)), (std::vector<std::string>{"Mine only", "Hello Ben"}));
  const json bens = read(id, ben);
  EXPECT_EQ(messages(bens), (std::vector<std::string>{"Hello Ben"}));
  // Ben is told that something was held back but not what. For Ann, who wrote both notes, the flag
  // is false.
  EXPECT_EQ(bens["lines_withheld"], true);
  EXPECT_EQ(read(id, ann)["lines_withheld"], false);
}

TEST_F(TaskSharing, TakingATaskBackEndsTheAssigneesShare) {
  const json task = made({{"title", "Handed back"}, {"user", ben.user_id}}, ann);
  const std::string id = task["id"];
  // Shows that Ben could read the task beforehand; without this the 404 after take_back would
  // prove nothing.
  EXPECT_EQ(call("GET", "/tasks/" + id, json(), ben).status, 200);
  EXPECT_EQ(act(id, {{"action", "take_back"}}, ann).status, 200);
  EXPECT_EQ(call("GET", "/tasks/" + id, json(), ben).status, 404);
  // 404 and not 403: once the task is taken back, Ben is treated like a stranger to it.
  EXPECT_EQ(act(id, {{"action", "write_messages"}, {"body", "still here?"}}, ben).status, 404);
  EXPECT_TRUE(read(id, ann)["assignee"].is_null());
}

TEST_F(TaskSharing, AnAssignedTaskMovedIntoAnotherJobStaysWithItsAssignee) {
  const std::string container = made({{"title", "Spring cleaning"}}, ann)["id"];
  // Created as a task of its own and already assigned to Ben, then moved under the container by id
  // in the next call.
  const std::string bens = made({{"title", "Clear the loft"}, {"user", ben.user_id}}, ann)["id"];
  ASSERT_EQ(act(container, {{"action", "change_steps"}, {"add", {bens}}}, ann).status, 200);
  // Ben can read the whole job because one step in it is his, even though he has no role on the
  // job itself.
  const json seen = read(container, ben);
  EXPECT_EQ(seen["roles"], json::array()) << "the job is not Ben's";
  EXPECT_EQ(seen["steps"][0]["roles"], json({"assignee"}));
  // Addressed to the container, with his task named as the step. Dismissing the job then gives 403
  // rather than 404, since he sees it but does not own it.
  EXPECT_EQ(act(container, {{"action", "mark_step_done"}, {"task", bens}}, ben).status, 200);
  EXPECT_EQ(act(container, {{"action", "dismiss"}}, ben).status, 403);
  EXPECT_EQ(call("GET", "/tasks/" + container, json(), cy).status, 404);
}

TEST_F(TaskSharing, AConnectionThatEndsTakesTheSharedTasksWithIt) {
  // Two new accounts, because ending the connection between Ann and Ben would break the other
  // tests that rely on it.
  const Caller dee = person("dee@example.com"), eve = person("eve@example.com");
  ASSERT_EQ(post_json(service->api() + "/api/agent/contacts", {{"to", "eve@example.com"}}, bearer(dee.token)).status, 200);
  ASSERT_EQ(post_json(service->api() + "/api/agent/contacts/accept", {{"from", dee.user_id}}, bearer(eve.token)).status, 200);
  const std::string id = made({{"title", "Water the garden"}, {"user", eve.user_id}}, dee)["id"];
  EXPECT_EQ(call("GET", "/tasks/" + id, json(), eve).status, 200);

  // Dee removes Eve from her people: the connection ends on both sides, and so does the share.
  const json rows = call("GET", "/contacts?per_page=100", json(), dee).json()["data"]["contacts"];
  // Dee has exactly one contact, so rows[0] must be Eve. The size is asserted before that element
  // is used.
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(call("DELETE", "/contacts/" + rows[0]["id"].get<std::string>(), json::object(), dee).status, 200);
  EXPECT_EQ(call("GET", "/tasks/" + id, json(), eve).status, 404);
  EXPECT_EQ(act(id, {{"action", "write_messages"}, {"body", "still mine?"}}, eve).status, 404);
  // Eve created nothing herself, so an exact zero can be expected here.
  EXPECT_EQ(call("GET", "/tasks?tab=all", json(), eve).json()["data"]["page"]["total"], 0);
  // Eve is still recorded as the assignee, yet her reads give 404. Being named on a task is
  // therefore not enough; access also needs the connection.
  EXPECT_EQ(read(id, dee)["assignee"]["id"], eve.user_id) << "the task itself stays as Dee left it";
  EXPECT_EQ(act(id, {{"action", "assign"}, {"user", eve.user_id}}, dee).status, 403) << "nor can it be handed over again";
}

// The agent's work is paced on the service's clock; this waits for it to settle.
json wait_for(const std::function<json()>& read, const std::function<bool(const json&)>& done) {
  // Polls up to 100 times with 100 ms between tries, so it gives up after about 10 seconds plus
  // the time the reads take. On giving up it returns the last value instead of failing, and the
  // caller's own check then reports what was there.
  json value;
  for (int i = 0; i < 100; ++i) {
    value = read();
    if (done(value)) return value;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return value;
}

TEST_F(TaskSharing, TheAgentWorksThroughATaskGivenToItInTheTasksThread) {
  auto thread = [&](const std::string& id) {
    // The thread is found by a session name made from the task's id: "task-" followed by the id.
    Reply reply = get(service->api() + "/api/agent/api/sessions/task-" + id + "/messages", bearer(ann.token));
    std::vector<std::string> said;
    // When the reply has no such list, the thread counts as having no messages yet, which lets
    // wait_for() keep polling.
    const json messages = reply.json()["messages"];
    if (messages.is_array())
      for (const json& m : messages) said.push_back(m["content"]);
    return said;
  };
  const json task = made({{"title", "Do the taxes"},
                          {"steps", {{{"title", "Gather receipts"}}, {{"title", "Fill the form"}}}}}, ann);
  const std::string id = task["id"];
  ASSERT_EQ(act(id, {{"action", "assign_to_velto"}}, ann).status, 200);
  // Waits on the state of the job itself, which turns to done without Ann acting again after she
  // hands it over.
  const json done = wait_for([&] { return read(id, ann); }, [](const json& t) { return t["state"] == "done"; });
  ASSERT_EQ(done["state"], "done");
  for (const json& step : done["steps"]) {
    EXPECT_EQ(step["state"], "done") << step["title"];
    // The last line of the step's conversation names who finished it, so this tells the agent's
    // work apart from a step Ann had marked.
    EXPECT_EQ(step["conversation"].back()["by"]["is_velto"], true) << "the agent marked it";
  }
  // The exact order matters: an opening line, one line for each step in plan order, then a closing
  // line.
  EXPECT_EQ(thread(id), (std::vector<std::string>{"I'm on **Do the taxes**.", "Done: Gather receipts.",
                                                  "Done: Fill the form.", "All done: **Do the taxes**."}));

  // A payment is not the agent's to make: it stops there and says why.
  const json bill = made({{"title", "Settle the bill"}, {"steps", {{{"title", "Check the total"}}}}}, ann);
  const std::string bill_id = bill["id"];
  // Added after the job was created with one step, so it comes second and is steps[1] below. It
  // must be there before the job is handed over, or the agent could finish without meeting a
  // payment.
  ASSERT_EQ(call("POST", "/tasks", {{"title", "Pay it"}, {"parent", bill_id},
                                    {"questions", {{{"question", "Pay it"}, {"kind", "payment"}, {"amount", 90}}}}},
                 ann).status, 201);
  ASSERT_EQ(act(bill_id, {{"action", "assign_to_velto"}}, ann).status, 200);
  // The job never becomes done here, so the wait is for the number of messages: the opening, the
  // finished first step and the reason for stopping make 3. The list is wrapped in json because
  // wait_for() handles that type alone.
  const auto said = wait_for([&] { return json(thread(bill_id)); }, [](const json& s) { return s.size() >= 3; });
  EXPECT_EQ(said, json({"I'm on **Settle the bill**.", "Done: Check the total.", "I can't finish **Pay it**: Paying finishes this."}));
  const json after = read(bill_id, ann);
  EXPECT_EQ(after["state"], "open");
  // The agent finished the first step but left the payment open, and that keeps the job open too.
  EXPECT_EQ(after["steps"][1]["state"], "open");
}

}  // namespace
}  // namespace velto::test
