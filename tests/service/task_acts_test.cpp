// What the owner does with a task: steps nested and reordered (never into a loop), due dates
// and repeats (a repeating task done makes the next one), dismissal and its undo, categories,
// and every malformed act refused with nothing changed.

#include <gtest/gtest.h>

#include <set>

#include "list_callers.h"

namespace velto::test {
namespace {

using nlohmann::json;

// In milliseconds, the unit of due_at.
constexpr std::int64_t kDay = 24LL * 60 * 60 * 1000;

// One service and one account serve the whole suite, so tasks made by one test are still there for
// the others. Tests therefore search for titles of their own or compare a total before and after,
// and none may assume an empty board.
class TaskActs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = new ServiceProcess();
    owner = account_with_two_profiles(*service, "owner@example.com").first;
  }
  // Deleting the object runs its destructor, which stops the process and removes its folder.
  static void TearDownTestSuite() { delete service; }

  // The default body is a null json and goes out as an empty string, not as the text "null" that
  // dump() would give.
  static Reply call(const std::string& method, const std::string& path, const json& body = json()) {
    auto headers = bearer(owner.token);
    headers.emplace("Content-Type", "application/json");
    return send(method, service->api() + "/v1/agent" + path, body.is_null() ? "" : body.dump(), headers);
  }
  static Reply act(const std::string& id, const json& body) { return call("POST", "/tasks/" + id + "/act", body); }
  static json made(const json& body) {
    Reply reply = call("POST", "/tasks", body);
    // EXPECT and not ASSERT, because an ASSERT macro leaves the function with a bare return, which
    // a function with a result cannot do. A failure is recorded and the caller carries on with
    // whatever the reply held. read() and list() do the same.
    EXPECT_EQ(reply.status, 201) << body.dump() << ": " << reply.body;
    return reply.json()["data"];
  }
  // Gives the whole job with its steps nested inside, also when the id is that of a step. Tests
  // compare two such reads to show that a refused act left no trace, which covers steps and
  // conversation as well.
  static json read(const std::string& id) {
    Reply reply = call("GET", "/tasks/" + id);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json()["data"]["task"];
  }
  static std::vector<std::string> titles(const json& tasks) {
    std::vector<std::string> out;
    for (const json& t : tasks) out.push_back(t["title"]);
    return out;
  }
  // The query goes into the URL as it is, so the caller writes the leading question mark and
  // percent-encodes spaces and symbols. Only the page part of the reply is returned; a test that
  // needs the tab counts has to read the reply itself.
  static json list(const std::string& query) {
    Reply reply = call("GET", "/tasks" + query);
    EXPECT_EQ(reply.status, 200) << query << ": " << reply.body;
    return reply.json()["data"]["page"];
  }

  static ServiceProcess* service;
  static Caller owner;
};
ServiceProcess* TaskActs::service = nullptr;
Caller TaskActs::owner;

TEST_F(TaskActs, StepsNestAndReorderButNeverIntoALoop) {
  const json plan = made({{"title", "Move house"}, {"steps", {{{"title", "Pack"}}, {{"title", "Clean"}}}}});
  const std::string plan_id = plan["id"], pack = plan["steps"][0]["id"], clean = plan["steps"][1]["id"];
  const json boxes = made({{"title", "Buy boxes"}});
  const std::string boxes_id = boxes["id"];

  // A top-level task moved under a step leaves the board and shows nested.
  ASSERT_EQ(act(plan_id, {{"action", "change_steps"}, {"task", pack}, {"add", {boxes_id}}}).status, 200);
  json tree = read(plan_id);
  // The braces around boxes_id above make a JSON array of one id, the form in which `add` takes
  // its tasks. `task` names the step that receives them; without it they go under the task in the
  // path.
  EXPECT_EQ(titles(tree["steps"][0]["steps"]), std::vector<std::string>{"Buy boxes"});
  EXPECT_EQ(tree["steps"][0]["steps"][0]["parent_id"], pack);
  EXPECT_EQ(read(boxes_id)["id"], plan_id) << "reading a step answers with its whole job";
  EXPECT_TRUE(list("?search=Buy%20boxes")["items"].empty());

  // Reorder; an unlisted step keeps its place after the listed ones.
  ASSERT_EQ(act(plan_id, {{"action", "change_steps"}, {"add", {clean}}}).status, 200);
  EXPECT_EQ(titles(read(plan_id)["steps"]), (std::vector<std::string>{"Clean", "Pack"}));

  // A step added before another lands there.
  Reply added = call("POST", "/tasks", {{"title", "Label"}, {"parent", plan_id}, {"before", pack}});
  ASSERT_EQ(added.status, 201) << added.body;
  EXPECT_EQ(added.json()["data"]["parent_id"], plan_id);
  // The order was Clean, Pack, so naming Pack in `before` puts Label between them and not at the
  // end.
  EXPECT_EQ(titles(read(plan_id)["steps"]), (std::vector<std::string>{"Clean", "Label", "Pack"}));

  const json before = read(plan_id);
  // The nesting at this point is plan, then pack, then boxes. `on` is the would-be parent and
  // `add` the task to go under it, so each row asks for a task to hang beneath itself or beneath
  // something it contains.
  const struct Case {
    std::string on;
    json add;
  } loops[] = {
      {pack, {plan_id}},       // a job under its own step
      {boxes_id, {pack}},      // a step under the step inside it
      {boxes_id, {plan_id}},   // two levels up
      {pack, {pack}},          // itself
  };
  for (const Case& c : loops) {
    Reply reply = act(plan_id, {{"action", "change_steps"}, {"task", c.on}, {"add", c.add}});
    EXPECT_EQ(reply.status, 400) << c.add.dump();
  }
  EXPECT_EQ(read(plan_id), before) << "a refused nesting changes nothing";
}

TEST_F(TaskActs, ARepeatingTaskDoneMakesTheNextOne) {
  const std::int64_t jan31 = 1801699200000;  // 2027-01-31T00:00:00Z
  // Months are calendar months, not a fixed number of days: from the same due date one month adds
  // 28 days and twelve add 365. The row with an extra 3600000 shows that the time of day is
  // carried over: due one hour past midnight, the next one is too.
  const struct Case {
    json repeat;
    std::optional<std::int64_t> due;
    std::int64_t next_due;
  } cases[] = {
      {{{"every_days", 7}}, jan31, jan31 + 7 * kDay},
      {{{"every_days", 1}}, jan31 + 3600000, jan31 + kDay + 3600000},
      {{{"every_months", 1}}, jan31, jan31 + 28 * kDay},   // the end of February
      {{{"every_months", 12}}, jan31, jan31 + 365 * kDay},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The number gives each case a search of its own on the shared board. Search matches parts of
    // titles, so with ten or more cases "Water plants 1" would also find "Water plants 10".
    const std::string title = "Water plants " + std::to_string(++n);
    json body = {{"title", title}, {"steps", {{{"title", "Fill can"}}}}};
    if (c.due) body["due_at"] = *c.due;
    const std::string id = made(body)["id"];
    ASSERT_EQ(act(id, {{"action", "edit_due_date"}, {"fields", {{"repeat", c.repeat}}}}).status, 200);
    // The step is still open, which would block mark_task_done; this act closes the step and the
    // task together.
    ASSERT_EQ(act(id, {{"action", "finish_with_steps"}}).status, 200);
    const json open = list("?search=" + std::string("Water%20plants%20") + std::to_string(n))["items"];
    // The finished task has the same title but is not in the default list, so a single hit means
    // that exactly one successor was made.
    ASSERT_EQ(open.size(), 1u) << title;
    EXPECT_NE(open[0]["id"], id);
    EXPECT_EQ(open[0]["due_at"], c.next_due) << c.repeat.dump();
    EXPECT_EQ(open[0]["repeat"], c.repeat);
    EXPECT_EQ(open[0]["state"], "open");
    EXPECT_EQ(titles(open[0]["steps"]), std::vector<std::string>{"Fill can"});
    // The successor gets its own copy of the steps, open again, although the original's step was
    // finished together with its task.
    EXPECT_EQ(open[0]["steps"][0]["state"], "open");
    EXPECT_EQ(read(id)["state"], "done");
  }
  // A monthly bill asks its payment again, unpaid.
  const std::string rent = made({{"title", "Monthly rent"}, {"due_at", jan31}})["id"];
  ASSERT_EQ(call("POST", "/tasks", {{"title", "Pay rent"}, {"parent", rent},
                                    {"questions", {{{"question", "Pay rent"}, {"kind", "payment"}, {"amount", 900}}}}}).status, 201);
  act(rent, {{"action", "edit_due_date"}, {"fields", {{"repeat", {{"every_months", 1}}}}}});
  const std::string pay = read(rent)["steps"][0]["id"];
  ASSERT_EQ(act(rent, {{"action", "answer_a_step"}, {"task", pay}, {"answer", {{"version", 1}, {"fields", {{"payment", true}}}}}}).status, 200);
  // Answering the payment finished the step that asked it, so no step is open any more and the
  // plain act is enough.
  ASSERT_EQ(act(rent, {{"action", "mark_task_done"}}).status, 200);
  const json next = list("?search=Monthly%20rent")["items"];
  ASSERT_EQ(next.size(), 1u);
  const json next_pay = next[0]["steps"][0];
  EXPECT_EQ(next_pay["state"], "open");
  // Stays null if `may` has no such entry, and the comparison below then fails instead of passing
  // unnoticed.
  json done_entry;
  for (const json& entry : next_pay["may"])
    if (entry["action"] == "mark_step_done") done_entry = entry;
  EXPECT_EQ(done_entry["because"], json({"Payment"})) << "unpaid again";

  // A dismissed repeating task does not come back.
  const std::string once = made({{"title", "Skip this one"}, {"due_at", jan31}})["id"];
  act(once, {{"action", "edit_due_date"}, {"fields", {{"repeat", {{"every_days", 7}}}}}});
  ASSERT_EQ(act(once, {{"action", "dismiss"}}).status, 200);
  // Only finishing makes a successor. Dismissing ends the repeat, so neither the old task nor a
  // new one is on the board.
  EXPECT_TRUE(list("?search=Skip%20this")["items"].empty());
}

TEST_F(TaskActs, DismissalMovesATaskToDoneAndReopeningUndoesIt) {
  const std::string id = made({{"title", "Renew insurance"}})["id"];
  // The body becomes the text of the conversation line that records the dismissal, with the spaces
  // around it cut off.
  ASSERT_EQ(act(id, {{"action", "dismiss"}, {"body", "  Switched provider  "}}).status, 200);
  json task = read(id);
  EXPECT_EQ(task["state"], "dropped");
  EXPECT_TRUE(task["finished_at"].is_number());
  // Lines run from oldest to newest, so the act just made is at the back.
  const json last = task["conversation"].back();
  EXPECT_EQ(last["what"], "dropped");
  EXPECT_EQ(last["body"], "Switched provider");
  EXPECT_EQ(titles(list("?tab=finished&search=insurance")["items"]), std::vector<std::string>{"Renew insurance"});
  EXPECT_TRUE(list("?tab=needs_you&search=insurance")["items"].empty());

  ASSERT_EQ(act(id, {{"action", "reopen"}}).status, 200);
  // State, finish time and tab have to turn back together: a finished_at left behind on an open
  // task would contradict its state.
  task = read(id);
  EXPECT_EQ(task["state"], "open");
  EXPECT_TRUE(task["finished_at"].is_null());
  EXPECT_EQ(task["conversation"].back()["what"], "reopened");
  EXPECT_EQ(titles(list("?tab=needs_you&search=insurance")["items"]), std::vector<std::string>{"Renew insurance"});
}

TEST_F(TaskActs, AReadCarriesTheNewestLinesAndCountsTheRest) {
  const std::string id = made({{"title", "Long thread"}})["id"];
  // Three lines more than a read returns. The counts below come out as 200 and 3, so making the
  // task added no line of its own and notes 1 to 3 are the ones left out.
  for (int i = 1; i <= 203; ++i)
    ASSERT_EQ(act(id, {{"action", "write_messages"}, {"body", "note " + std::to_string(i)}}).status, 200);
  // Uses call() because earlier_lines stands beside the task in the reply, and read() returns just
  // the task.
  const json data = call("GET", "/tasks/" + id).json()["data"];
  const json& lines = data["task"]["conversation"];
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines.front()["body"], "note 4");
  EXPECT_EQ(lines.back()["body"], "note 203");
  EXPECT_EQ(data["earlier_lines"], 3);
  EXPECT_EQ(list("?search=Long%20thread")["items"][0]["conversation"], json::array()) << "lists carry no lines";
}

TEST_F(TaskActs, BadInputIsRefusedAndChangesNothing) {
  const json job = made({{"title", "Tidy garage"}, {"steps", {{{"title", "Sort tools"}}}}});
  const std::string id = job["id"], step = job["steps"][0]["id"];
  const std::string long_title(10000, 'x');
  // 400 answers an act that is malformed, 404 a well-formed task or file id that leads to nothing,
  // and 403 a sound act that this task does not allow at present. An unknown user in `assign` gets
  // 400, not 404. The row with a good title and a bad priority checks that an edit is refused
  // whole: were the title stored first, the comparison after the loop would show it.
  const struct Case {
    json body;
    int status;
  } cases[] = {
      {json::object(), 400},
      {{{"action", "fly"}}, 400},
      {{{"action", "dismiss"}, {"task", "not-an-id"}}, 400},
      {{{"action", "dismiss"}, {"task", "01J00000000000000000000000"}}, 404},
      {{{"action", "edit_title_description"}, {"fields", {{"title", long_title}}}}, 400},
      {{{"action", "edit_title_description"}, {"fields", {{"title", "   "}}}}, 400},
      {{{"action", "edit_title_description"}, {"fields", {{"title", "Fine"}, {"priority", 9}}}}, 400},
      {{{"action", "edit_title_description"}, {"fields", json::object()}}, 400},
      {{{"action", "edit_title_description"}}, 400},
      {{{"action", "edit_due_date"}, {"fields", {{"due_at", "tomorrow"}}}}, 400},
      {{{"action", "edit_due_date"}, {"fields", {{"repeat", {{"every_days", 0}}}}}}, 400},
      {{{"action", "edit_due_date"}, {"fields", {{"repeat", {{"every_weeks", 2}}}}}}, 400},
      {{{"action", "set_waiting_on"}, {"add", {id}}}, 400},
      {{{"action", "set_waiting_on"}, {"add", {step}}}, 400},
      {{{"action", "set_waiting_on"}, {"add", json::array()}}, 400},
      {{{"action", "change_steps"}, {"add", {step, step}}}, 400},
      {{{"action", "change_steps"}, {"add", "everything"}}, 400},
      {{{"action", "write_messages"}, {"body", "   "}}, 400},
      {{{"action", "write_messages"}, {"body", std::string(10001, 'y')}}, 400},
      {{{"action", "write_messages"}, {"body", "hi"}, {"audience", "the world"}}, 400},
      {{{"action", "write_messages"}, {"body", "hi"}, {"files", {"01J00000000000000000000000"}}}, 404},
      {{{"action", "answer_a_step"}, {"answer", {{"version", 1}, {"fields", json::object()}}}}, 403},  // asks nothing
      {{{"action", "edit_amount"}, {"fields", {{"amount", 5}}}}, 403},  // not a payment
      {{{"action", "mark_task_done"}}, 403},  // its step is open
      {{{"action", "assign"}, {"user", "nobody"}}, 400},
      {{{"action", "assign"}, {"user", "01J00000000000000000000000"}}, 400},
  };
  const json before = read(id);
  for (const Case& c : cases) {
    Reply reply = act(id, c.body);
    // Cut short so that a failure on one of the 10,000-character rows does not flood the output.
    const std::string row = c.body.dump().substr(0, 120);
    EXPECT_EQ(reply.status, c.status) << row << ": " << reply.body.substr(0, 300);
    // A refusal must also explain itself: each row needs a non-empty message, whatever its status.
    EXPECT_FALSE(reply.json()["error"]["message"].get<std::string>().empty()) << row;
  }
  EXPECT_EQ(read(id), before) << "no refused act changed the task";
  EXPECT_EQ(act("01J00000000000000000000000", {{"action", "dismiss"}}).status, 404);
  EXPECT_EQ(act("nope", {{"action", "dismiss"}}).status, 400);

  // A step of a dismissed job is not acted on either, until the job is reopened.
  ASSERT_EQ(act(id, {{"action", "dismiss"}}).status, 200);
  // The step is named in the body while the path names the job. The step's own state is still
  // open, as dismissing a job does not rewrite its steps; the refusal comes from the finished job
  // above it.
  Reply refused = act(id, {{"action", "mark_step_done"}, {"task", step}});
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.json()["error"]["message"], "This is finished. Reopen it to change it.");
  EXPECT_EQ(read(id)["steps"][0]["state"], "open");

  // Making a task: a 10,000-character title or a step under a task that is not there stores nothing.
  const std::int64_t total = list("?tab=all")["total"];
  EXPECT_EQ(call("POST", "/tasks", {{"title", long_title}}).status, 400);
  EXPECT_EQ(call("POST", "/tasks", {{"title", "Orphan"}, {"parent", "01J00000000000000000000000"}}).status, 404);
  // Two things are wrong here, the dismissed parent and the unknown `before`; the parent's state
  // is judged first, hence 403 and not 404.
  EXPECT_EQ(call("POST", "/tasks", {{"title", "Misplaced"}, {"parent", id}, {"before", "01J00000000000000000000000"}}).status, 403)
      << "the job is dismissed";
  EXPECT_EQ(list("?tab=all")["total"], total);
}

TEST_F(TaskActs, AQuestionIsAnsweredOnceWithItsRequiredFields) {
  const json fields = json::parse(R"([{"key":"city","type":"string","label":"City","required":true},
                                      {"key":"note","type":"text","label":"Note"}])");
  const std::string id = seed(*service, "tasks", {{"tasks", {{{"title", "Pick a venue"}, {"question", fields}}}}}, owner)[0]["id"];
  // Reads the task afresh on each call, so it gives the current answer. A `may` list without the
  // entry counts as not allowed.
  auto may_answer = [&] {
    const json task = read(id);
    for (const json& entry : task["may"])
      if (entry["action"] == "answer_a_step") return entry["allowed"].get<bool>();
    return false;
  };
  EXPECT_TRUE(may_answer());
  // The order of the rows matters. The refused answers come first and must leave the question
  // open, or the valid one after them would not get its 200. The last row is just as well formed
  // and fails only because the question has been answered by then.
  const struct Case {
    json answer;
    int status;
  } cases[] = {
      {{{"version", 1}, {"fields", {{"note", "soon"}}}}, 400},  // City is required
      {{{"version", 1}, {"fields", {{"city", "   "}}}}, 400},
      {{{"version", 1}, {"fields", "Lisbon"}}, 400},
      {{{"fields", {{"city", "Lisbon"}}}}, 400},
      {{{"version", 1}, {"fields", {{"city", "Lisbon"}}}, {"message", 5}}, 400},
      {{{"version", 1}, {"fields", {{"city", "Lisbon"}}}}, 200},
      {{{"version", 1}, {"fields", {{"city", "Porto"}}}}, 403},  // answered already
  };
  for (const Case& c : cases)
    EXPECT_EQ(act(id, {{"action", "answer_a_step"}, {"answer", c.answer}}).status, c.status) << c.answer.dump();
  EXPECT_FALSE(may_answer());
  // Collects what was really stored. One entry with Lisbon shows that neither the malformed
  // answers nor the late Porto left a line behind.
  json answers = json::array();
  const json answered = read(id);
  for (const json& line : answered["conversation"])
    if (line["kind"] == "answer") answers.push_back(line["value"]["fields"]);
  EXPECT_EQ(answers, json::array({{{"city", "Lisbon"}}}));
  EXPECT_EQ(answered["state"], "open") << "only a payment finishes the step it asks on";
}

TEST_F(TaskActs, PaymentStepsAskAWholeAmountWithinTheLimit) {
  const json usage = call("GET", "/usage").json()["data"];
  // Taken from the service instead of written here, so the cases sit right at the edge of whatever
  // limit is in force.
  const std::int64_t limit = usage["credits"]["payment_step_max_inr"];
  // With a limit below 1 the rows that expect 201 would make no sense, so the test stops here.
  ASSERT_GE(limit, 1);
  const std::string job = made({{"title", "Pay the painter"}})["id"];
  auto step = [&](const json& amount) {
    return call("POST", "/tasks", {{"title", "Pay"}, {"parent", job},
                                   {"questions", {{{"question", "Pay"}, {"kind", "payment"}, {"amount", amount}}}}});
  };
  // The limit is named only when the amount is a whole number but too large. Zero, a fraction and
  // a number sent as text all get the shorter message.
  const struct Case {
    json amount;
    int status;
    std::string message;
  } cases[] = {
      {limit, 201, ""},
      {1, 201, ""},
      {limit + 1, 400, "Enter a whole amount up to ₹" + std::to_string(limit) + "."},
      {0, 400, "Enter a whole amount."},
      {12.5, 400, "Enter a whole amount."},
      {"500", 400, "Enter a whole amount."},
  };
  for (const Case& c : cases) {
    Reply reply = step(c.amount);
    EXPECT_EQ(reply.status, c.status) << c.amount.dump();
    if (!c.message.empty()) {
      EXPECT_EQ(reply.json()["error"]["message"], c.message) << c.amount.dump();
    }
  }
  const json steps = read(job)["steps"];
  // The two accepted rows account for both steps. It has to be an ASSERT, since steps[1] is used
  // next.
  ASSERT_EQ(steps.size(), 2u) << "refused steps are not stored";
  // Changing an amount later is held to the same limit as setting it, so a step cannot be created
  // small and then raised past it.
  EXPECT_EQ(act(job, {{"action", "edit_amount"}, {"task", steps[1]["id"]}, {"fields", {{"amount", limit + 1}}}}).status, 400);
  EXPECT_EQ(read(job)["steps"], steps);
}

TEST_F(TaskActs, SearchMatchesWildcardsAndQuotesAsThemselves) {
  // The shared "Zq " prefix lets a search aim at just these titles.
  for (const char* title : {"Paid 100% of rent", "file_name tidy", "O'Brien's \"quote\"", "Plain chore"})
    made({{"title", std::string("Zq ") + title}});
  // In a LIKE pattern % stands for any run of characters and _ for any single one. "Zq%20%25"
  // decodes to "Zq %", which no title contains, yet as a pattern it would find all four; "Zq%20_"
  // works the same way. Searches without the prefix cover the whole shared board, so titles in the
  // suite's other tests must stay free of percent signs, underscores, quotes and backslashes.
  const struct Case {
    const char* search;  // as sent, URL-encoded
    std::vector<std::string> expected;
  } cases[] = {
      {"%25", {"Zq Paid 100% of rent"}},  // as a wildcard it would match every task
      {"Zq%20%25", {}},
      {"_", {"Zq file_name tidy"}},
      {"Zq%20_", {}},
      {"%27", {"Zq O'Brien's \"quote\""}},
      {"%22quote%22", {"Zq O'Brien's \"quote\""}},
      {"%27%20OR%201%3D1%20--", {}},
      {"%5C", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got = titles(list(std::string("?search=") + c.search)["items"]);
    EXPECT_EQ(got, c.expected) << c.search;
  }
}

TEST_F(TaskActs, CategoriesAreMadeRenamedAndRemovedIntoAnother) {
  Reply made_one = call("POST", "/tasks/categories", {{"label", "Tax & GST"}});
  ASSERT_EQ(made_one.status, 201) << made_one.body;
  EXPECT_EQ(made_one.json()["data"]["slug"], "tax-gst");
  // The label differs, but it comes down to the same slug, tax-gst, and slugs must be unique.
  EXPECT_EQ(call("POST", "/tasks/categories", {{"label", "tax gst"}}).status, 409);
  EXPECT_EQ(call("POST", "/tasks/categories", {{"label", "  "}}).status, 400);
  EXPECT_EQ(call("POST", "/tasks/categories", {{"label", "Home"}}).status, 201);
  // Renaming changes the label and keeps the slug, as the list below shows: tax-gst now reads
  // "Taxes". Tasks filed under the slug therefore need no change.
  EXPECT_EQ(call("PUT", "/tasks/categories/tax-gst", {{"label", "Taxes"}, {"description", "Filing"}}).status, 200);
  EXPECT_EQ(call("PUT", "/tasks/categories/nothing", {{"label", "x"}}).status, 404);
  const json listed = call("GET", "/tasks/categories").json()["data"];
  // Home comes first although it was made second, so the list is not in order of creation.
  EXPECT_EQ(listed, json::parse(R"([{"slug":"home","label":"Home","description":null},
                                    {"slug":"tax-gst","label":"Taxes","description":"Filing"}])"));

  const std::string filed = made({{"title", "File return"}, {"category", "tax-gst"}})["id"];
  // A category cannot be emptied into itself, as its tasks would end up in one that is about to
  // go.
  EXPECT_EQ(call("DELETE", "/tasks/categories/tax-gst?into=tax-gst").status, 400);
  EXPECT_EQ(call("DELETE", "/tasks/categories/tax-gst?into=home").status, 204);
  EXPECT_EQ(read(filed)["category"], "home");
  // Without `into` the category's tasks are kept and lose their category, which then reads as
  // null.
  EXPECT_EQ(call("DELETE", "/tasks/categories/home").status, 204);
  EXPECT_TRUE(read(filed)["category"].is_null());
  EXPECT_EQ(call("GET", "/tasks/categories").json()["data"], json::array());
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

TEST(TaskBoardSeed, FiveThousandTasksFillEveryTabAndPageThroughWithoutOverlap) {
  // Has a service of its own, unlike the suite above, because the exact totals below hold only on
  // a board that starts empty.
  ServiceProcess service;
  const Caller who = account_with_two_profiles(service, "board@example.com").first;
  Reply seeded = post_json(service.api() + "/dev/seed/tasks/board", {{"count", 5000}}, bearer(who.token));
  ASSERT_EQ(seeded.status, 201) << seeded.body;
  auto page = [&](const std::string& query) {
    Reply reply = agent_get(service, "/tasks" + query, who);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json()["data"];
  };
  // One item a page is enough where only totals and counts are read.
  const json all = page("?tab=all&per_page=1");
  const json counts = all["counts"];
  // "all" means all unfinished tasks: of the 5000 seeded, 500 are finished and show under their
  // own tab.
  EXPECT_EQ(all["page"]["total"], 4500);
  // The three tabs split the unfinished tasks with nothing left over; a task that fitted none of
  // them would make the sum fall short.
  EXPECT_EQ(counts["needs_you"].get<int>() + counts["waiting"].get<int>() + counts["working"].get<int>(), 4500);
  EXPECT_EQ(page("?tab=finished&per_page=1")["page"]["total"], 500);
  // Filtering by Velto takes nothing away from this tab, so each task counted as working is one
  // that Velto has.
  EXPECT_EQ(page("?tab=working&with=velto&per_page=1")["page"]["total"], counts["working"]);
  // Forty pages of a hundred, in the board's order, each task once.
  std::set<std::string> seen;
  // 45 pages of 100 cover the 4500 exactly. insert() reports false for an id already seen, which
  // catches overlap between pages, and the final size catches skipped tasks. Both need an order
  // that stays the same from one request to the next.
  for (int p = 1; p <= 45; ++p) {
    const json items = page("?tab=all&per_page=100&page=" + std::to_string(p))["page"]["items"];
    for (const json& task : items) EXPECT_TRUE(seen.insert(task["id"].get<std::string>()).second) << task["title"];
  }
  EXPECT_EQ(seen.size(), 4500u);
  // A count that is too large is refused outright, not cut down to what is allowed.
  EXPECT_EQ(post_json(service.api() + "/dev/seed/tasks/board", {{"count", 10001}}, bearer(who.token)).status, 400);
}

}  // namespace
}  // namespace velto::test
