// Making and changing workflows through the routes the Workflows screen calls: create,
// change, activate, settings, remove, the trigger events, and every refusal of bad input —
// each a 400/403/404/409 with a sentence, and nothing changed.

#include <gtest/gtest.h>

#include "workflow_test_support.h"

namespace velto::test {
namespace {

// One service and one account serve the whole suite, so what a test stores is still there for the
// next. The tests count on two things: nothing is created under alice_work, whose list must be
// empty, and no other test stores a workflow that a search for "fresh" would find.
class WorkflowEditing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The service has to be running before a user can be made on it, and the second profile is
    // made from the first user. Teardown goes the other way round.
    service = new ServiceProcess();
    alice = new VaultUser(vault_user(*service, "alice@example.com"));
    alice_work = new VaultUser(other_profile(*alice, "Work"));
  }
  static void TearDownTestSuite() {
    delete alice_work;
    delete alice;
    delete service;
  }
  static ServiceProcess* service;
  static VaultUser* alice;
  static VaultUser* alice_work;
};
// Pointers, so that no process starts during static initialization; SetUpTestSuite fills them in.
ServiceProcess* WorkflowEditing::service = nullptr;
VaultUser* WorkflowEditing::alice = nullptr;
VaultUser* WorkflowEditing::alice_work = nullptr;

// The spaces around the expression are deliberate: the stored trigger must come back as "0 8 * *
// 1-5".
const nlohmann::json kCron = {{"trigger_type", "cron"},
                              {"config", {{"expression", " 0 8 * * 1-5 "}, {"human", "Weekdays at 8:00 AM (Europe/Berlin)"}, {"timezone", "Europe/Berlin"}}},
                              {"enabled", true}};
// One setting of each type. Only digest and tone have defaults, and limit has the range that the
// refusal of 99 runs into. The labels matter too, because the refusal sentences quote them, as in
// "Limit must be from 1 to 50."
const nlohmann::json kSettings = {
    {{"key", "digest"}, {"label", "Send a digest"}, {"type", "toggle"}, {"default", true}},
    {{"key", "tone"}, {"label", "Tone"}, {"type", "choice"}, {"default", "short"},
     {"options", {{{"value", "short"}, {"label", "Short"}}, {{"value", "long"}, {"label", "Long"}}}}},
    {{"key", "limit"}, {"label", "Limit"}, {"type", "number"}, {"min", 1}, {"max", 50}},
    {{"key", "signature"}, {"label", "Signature"}, {"type", "text"}},
};

// A single workflow goes through its whole life here, so each step starts from the state the one
// before it left.
TEST_F(WorkflowEditing, CreateChangeActivateSetAndRemove) {
  nlohmann::json body = workflow_body("  Morning brief!  ");
  body["triggers"] = {kCron};
  body["settings"] = kSettings;
  const Reply made = alice->call_json("POST", "/v1/agent/workflows", body);
  ASSERT_EQ(made.status, 201) << made.body;
  const nlohmann::json w = made.json()["data"];
  const std::string id = w["id"];
  EXPECT_EQ(w["label"], "Morning brief!") << "trimmed";
  // The label keeps its exclamation mark while the slug drops it, lowers the case and joins the
  // words with a hyphen.
  EXPECT_EQ(w["slug"], "morning-brief");
  EXPECT_EQ(w["is_active"], false) << "paused until activated";
  EXPECT_EQ(w["editable"], true);
  EXPECT_EQ(w["triggers"][0]["config"]["expression"], "0 8 * * 1-5");
  EXPECT_EQ(w["triggers"][0]["config"]["timezone"], "Europe/Berlin");

  const Reply activated = alice->call_json("POST", "/v1/agent/workflows/" + id + "/activate", nlohmann::json::object());
  EXPECT_EQ(activated.status, 200) << activated.body;
  EXPECT_EQ(activated.json()["data"]["is_active"], true);
  EXPECT_EQ(alice->call_json("POST", "/v1/agent/workflows/" + id + "/activate", nlohmann::json::object()).status, 409)
      << "already active";

  const nlohmann::json webhook = {{"trigger_type", "webhook"}, {"config", {{"path", "new-invoice"}}}, {"enabled", true}};
  // Only the fields sent are changed, but a list that is sent replaces the old one whole: the cron
  // trigger is gone and the webhook stands alone.
  const Reply patched = alice->call_json("PATCH", "/v1/agent/workflows/" + id, {{"label", "Evening brief"}, {"triggers", {webhook}}});
  ASSERT_EQ(patched.status, 200) << patched.body;
  EXPECT_EQ(patched.json()["data"]["label"], "Evening brief");
  EXPECT_EQ(patched.json()["data"]["triggers"], nlohmann::json::array({webhook}));
  EXPECT_EQ(patched.json()["data"]["slug"], "morning-brief") << "the slug stays";

  const Reply settings = alice->get("/v1/agent/workflows/" + id + "/settings");
  ASSERT_EQ(settings.status, 200);
  EXPECT_EQ(settings.json()["data"]["settings"], kSettings);
  // Values hold only what the user has set. Defaults are not filled in, so digest and tone are
  // absent here although both have one.
  EXPECT_EQ(settings.json()["data"]["values"], nlohmann::json::object());
  const Reply set = alice->call_json("PUT", "/v1/agent/workflows/" + id + "/settings",
                                     {{"values", {{"digest", false}, {"tone", "long"}, {"limit", 7}}}});
  ASSERT_EQ(set.status, 200) << set.body;
  EXPECT_EQ(set.json()["data"]["values"], (nlohmann::json{{"digest", false}, {"tone", "long"}, {"limit", 7}}));
  // The new values are merged into the stored ones: only tone is sent, and digest and limit stay
  // as they were. Null removes the stored value, it is not stored itself.
  const Reply reset = alice->call_json("PUT", "/v1/agent/workflows/" + id + "/settings", {{"values", {{"tone", nullptr}}}});
  EXPECT_EQ(reset.json()["data"]["values"], (nlohmann::json{{"digest", false}, {"limit", 7}})) << "null goes back to the default";

  const Reply events = alice->get("/v1/agent/workflows/trigger-events");
  ASSERT_EQ(events.status, 200);
  std::vector<std::string> kinds;
  const nlohmann::json offered = events.json();  // the loop must not walk a destroyed temporary
  for (const auto& e : offered["data"]["events"]) kinds.push_back(e["source"].get<std::string>() + "/" + e["event_type"].get<std::string>());
  // The comparison covers the order as well as the content. A trigger on a pair outside this list,
  // such as stripe and paid, is refused in the bad input test below.
  EXPECT_EQ(kinds, (std::vector<std::string>{"vault/item.added", "tasks/task.changed", "chat/message.received"}));

  // Removing is not silently repeatable: the first call answers 204, and after that both reading
  // and removing find nothing.
  EXPECT_EQ(alice->call("DELETE", "/v1/agent/workflows/" + id).status, 204);
  EXPECT_EQ(alice->get("/v1/agent/workflows/" + id).status, 404);
  EXPECT_EQ(alice->call("DELETE", "/v1/agent/workflows/" + id).status, 404);
}

// Whether a slot is ready is worked out from the credentials in the vault. The test follows one
// slot from missing to ready and checks that a run is held back in between.
TEST_F(WorkflowEditing, SetupSlotsReadyOnceTheirCredentialIsStored) {
  nlohmann::json body = workflow_body("Sheet sync");
  body["credentials"] = {{{"key", "sheet"}, {"title", "Sheet"}, {"required", true}, {"status", "ready"}, {"fields", {{{"name", "url"}}}}}};
  const std::string id = create_workflow(*alice, body);
  EXPECT_EQ(alice->get("/v1/agent/workflows/" + id).json()["data"]["credentials"][0]["status"], "missing")
      << "the sender cannot say it is ready";
  // The run is refused before anything is recorded, so the history must still be empty afterwards
  // and not show a failed run.
  const Reply refused = alice->call_json("POST", "/v1/agent/workflows/" + id + "/run", nlohmann::json::object());
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.json()["error"]["message"], "Finish setup to run this workflow.");
  EXPECT_EQ(alice->get("/v1/agent/workflows/" + id + "/runs").json()["data"]["runs"], nlohmann::json::array());

  nlohmann::json payload = nlohmann::json::array();
  // The payload travels as a JSON array of byte values, so this text begins 123, 34 for the brace
  // and the quote. Going through unsigned char keeps each value between 0 and 255 even where plain
  // char is signed.
  for (unsigned char c : std::string(R"({"url":"https://sheets.example/1"})")) payload.push_back(static_cast<int>(c));
  // The metadata names the slot's key, "sheet", and its one field, "url". That ties the stored
  // item to the workflow's slot, with no call on the workflow itself.
  const Reply stored = alice->call_json("POST", "/v1/vault/items",
      {{"name", "Sheet"}, {"kind", "credential"}, {"payload", payload}, {"metadata", {{"credential_key", "sheet"}, {"fields", {"url"}}}}});
  ASSERT_EQ(stored.status, 201) << stored.body;
  EXPECT_EQ(alice->get("/v1/agent/workflows/" + id).json()["data"]["credentials"][0]["status"], "ready");
  EXPECT_EQ(alice_work->get("/v1/agent/workflows").json()["data"], nlohmann::json::array()) << "another profile sees none";
}

TEST_F(WorkflowEditing, BadInputIsRefusedWithASentenceAndChangesNothing) {
  nlohmann::json body = workflow_body("Invoice check");
  body["settings"] = kSettings;
  const std::string id = create_workflow(*alice, body);
  // A provided workflow comes from the development seed route with is_system set. It is needed for
  // the two 403 cases, where the caller can see the workflow but may not change or remove it.
  const nlohmann::json provided = [&] {
    const Reply seeded = post_json(service->api() + "/dev/seed/workflows",
                                   {{"workflows", {{{"label", "Verified sync"}, {"is_system", true}}}}}, bearer(alice->token));
    return seeded.json()["data"][0];
  }();
  const std::string path = "/v1/agent/workflows/" + id;
  // Taken before the first bad request and compared whole at the end, so a change to any field
  // shows, not just to the ones a case names.
  const nlohmann::json before = alice->get(path).json()["data"];
  const nlohmann::json settings_before = alice->get(path + "/settings").json()["data"];
  // Starts from a body that is otherwise fine and spoils one field, so the refusal can only be
  // about that field. The label "Fresh one" is what the search at the end looks for.
  const auto with = [&](const char* field, nlohmann::json value) {
    nlohmann::json b = workflow_body("Fresh one");
    b[field] = std::move(value);
    return b;
  };
  const auto trigger = [](const char* type, nlohmann::json config) {
    return nlohmann::json::array({{{"trigger_type", type}, {"config", std::move(config)}, {"enabled", true}}});
  };
  // The zone defaults to one that is valid, so a case that passes only an expression is refused
  // for the expression.
  const auto cron = [&](const char* expression, const char* zone = "UTC") {
    return trigger("cron", {{"expression", expression}, {"timezone", zone}});
  };
  const nlohmann::json form_with_slider = {{"version", 1}, {"fields", {{{"key", "level"}, {"type", "slider"}}}}};
  // The status must match exactly, while `says` need only occur somewhere in the message. A null
  // body means that the request is sent without one.
  const struct Case {
    const char* method;
    std::string path;
    nlohmann::json body;
    int status;
    std::string says;
  } cases[] = {
      {"POST", "/v1/agent/workflows", with("label", "   "), 400, "Name is required."},
      {"POST", "/v1/agent/workflows", with("instructions", ""), 400, "Instructions are required."},
      {"POST", "/v1/agent/workflows", with("label", 7), 400, "label must be text."},
      {"POST", "/v1/agent/workflows", with("triggers", cron("0 9 * * 1-5 *")), 400, "Enter a valid 5-field cron expression"},
      {"POST", "/v1/agent/workflows", with("triggers", cron("0 25 * * *")), 400, "hour goes from 0 to 23"},
      {"POST", "/v1/agent/workflows", with("triggers", cron("*/0 * * * *")), 400, "step of 0"},
      {"POST", "/v1/agent/workflows", with("triggers", cron("0 9 * * *", "Europe/Atlantis")), 400, "does not know the time zone"},
      {"POST", "/v1/agent/workflows", with("triggers", trigger("webhook", {{"path", "a/b"}})), 400, "Webhook path may only use letters, numbers, hyphens, and underscores."},
      {"POST", "/v1/agent/workflows", with("triggers", trigger("webhook", {{"path", "../etc"}})), 400, "Webhook path may only use"},
      {"POST", "/v1/agent/workflows", with("triggers", trigger("webhook", {{"path", "hook.json"}})), 400, "Webhook path may only use"},
      {"POST", "/v1/agent/workflows", with("triggers", trigger("webhook", {{"path", " "}})), 400, "Webhook path is required."},
      {"POST", "/v1/agent/workflows", with("triggers", trigger("event", {{"source", "vault"}})), 400, "Pick the event that starts this workflow."},
      {"POST", "/v1/agent/workflows", with("triggers", trigger("event", {{"source", "stripe"}, {"event_type", "paid"}})), 400, "no event stripe · paid"},
      {"POST", "/v1/agent/workflows", with("triggers", trigger("sometimes", nlohmann::json::object())), 400, "trigger_type must be manual, cron, event or webhook."},
      {"POST", "/v1/agent/workflows", with("steps", {{{"id", "a"}, {"max_attempts", 9}}}), 400, "steps[0].max_attempts must be from 1 to 5."},
      {"POST", "/v1/agent/workflows", with("steps", {{{"id", "a b"}}}), 400, "steps[0].id must be"},
      {"POST", "/v1/agent/workflows", with("steps", {{{"id", "a"}}, {{"id", "a"}}}), 400, "steps[1].id repeats"},
      {"POST", "/v1/agent/workflows", with("steps", {{{"id", "ask"}, {"kind", "form"}, {"form", form_with_slider}}}), 400, "steps[0].form field 1 has an unknown type."},
      {"POST", "/v1/agent/workflows", with("steps", {{{"id", "ask"}, {"kind", "form"}, {"form", {{"version", 1}, {"fields", {{{"key", "c"}, {"type", "enum"}}}}}}}}), 400, "must offer its options"},
      {"POST", "/v1/agent/workflows", with("settings", {{{"key", "x"}, {"label", "X"}, {"type", "slider"}}}), 400, "settings[0].type must be"},
      {"PATCH", path, {{"label", ""}}, 400, "Name is required."},
      {"PATCH", path, {{"label", "Renamed"}, {"triggers", cron("61 * * * *")}}, 400, "minute goes from 0 to 59"},
      {"PUT", path + "/settings", {{"values", {{"colour", "red"}}}}, 400, "This workflow has no setting \"colour\"."},
      {"PUT", path + "/settings", {{"values", {{"digest", "yes"}, {"limit", 3}}}}, 400, "Send a digest must be on or off."},
      {"PUT", path + "/settings", {{"values", {{"limit", 99}}}}, 400, "Limit must be from 1 to 50."},
      {"PUT", path + "/settings", {{"values", {{"tone", "medium"}}}}, 400, "Tone must be one of its choices."},
      {"PUT", path + "/settings", {{"values", "all"}}, 400, "values must be an object"},
      {"POST", path + "/run", {{"input", "now"}}, 400, "input must be an object."},
      {"PATCH", "/v1/agent/workflows/" + provided["id"].get<std::string>(), {{"label", "Mine now"}}, 403, "can't be changed or removed"},
      {"DELETE", "/v1/agent/workflows/" + provided["id"].get<std::string>(), nullptr, 403, "can't be changed or removed"},
      {"GET", "/v1/agent/workflows/not-an-id/settings", nullptr, 400, "That workflow id is not valid."},
  };
  for (const Case& c : cases) {
    const Reply reply = c.body.is_null() ? alice->call(c.method, c.path) : alice->call_json(c.method, c.path, c.body);
    EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path << " " << c.body.dump() << ": " << reply.body;
    // A missing message reads as empty text, which fails the search below because each `says` has
    // some text in it.
    const std::string message = reply.json()["error"].value("message", "");
    EXPECT_NE(message.find(c.says), std::string::npos) << c.body.dump() << ": " << message;
  }
  // This also catches half-applied changes. One PATCH sends the good label "Renamed" along with a
  // bad cron minute, and neither may be kept.
  EXPECT_EQ(alice->get(path).json()["data"], before) << "nothing changed";
  // Likewise for settings: the case with digest "yes" also sends a valid limit of 3, which must
  // not be stored when digest is refused.
  EXPECT_EQ(alice->get(path + "/settings").json()["data"], settings_before);
  EXPECT_EQ(alice->get("/v1/agent/workflows/" + provided["id"].get<std::string>()).json()["data"]["label"], "Verified sync");
  EXPECT_EQ(alice->get("/v1/agent/workflows?search=fresh").json()["data"], nlohmann::json::array()) << "no bad workflow stored";

  // Another profile's workflow is not there for it, whatever it asks.
  for (const auto& [method, suffix] : std::vector<std::pair<std::string, std::string>>{
           {"GET", ""}, {"PATCH", ""}, {"DELETE", ""}, {"POST", "/run"}, {"POST", "/activate"}, {"GET", "/settings"}}) {
    // The same body goes with every method. The answer is 404 and not 403, so the other profile
    // does not learn that the workflow exists.
    const Reply reply = alice_work->call_json(method, path + suffix, {{"label", "Taken"}});
    EXPECT_EQ(reply.status, 404) << method << " " << suffix << ": " << reply.body;
  }
  EXPECT_EQ(alice->get(path).json()["data"], before);
}

}  // namespace
}  // namespace velto::test
