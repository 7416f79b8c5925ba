// What the composer and the assistant settings read and write: the slash commands, the agent
// settings, the model settings with their sealed key, the loopback model list, what the
// agent is told about the user, and making a task. A turn runs on the model and reasoning
// the user chose.

#include <gtest/gtest.h>

#include <fstream>

#include "agent_test_support.h"
#include "list_callers.h"
#include "vault_fixture.h"

namespace velto::test {
namespace {

using nlohmann::json;

// Saves settings, model choices, facts and tasks over HTTP, reads them back, and runs chat turns
// where the effect shows only in what the agent does. Several tests follow one pattern: make a
// good change, send a table of bad bodies that must each get 400, then read again to show that the
// refusals left the stored state alone. Records are mostly compared whole or against the defaults
// read at the start, which also catches changes to fields nobody sent. A second account or profile
// is used to show that data stays with its owner.
class AgentSetup : public QuickAgentSuite {
 protected:
  // A null body means that no body and no content type are sent. That differs from json::object(),
  // which goes out as "{}" and is used below as a task with no title.
  static Reply call(const std::string& method, const std::string& path, const std::string& token,
                    const json& body = nullptr) {
    std::map<std::string, std::string> headers = bearer(token);
    if (!body.is_null()) headers.emplace("Content-Type", "application/json");
    return send(method, service().api() + path, body.is_null() ? "" : body.dump(), headers);
  }
};

TEST_F(AgentSetup, CommandsAreTheOnesTheComposerRuns) {
  ChatAccount who = chat_account(service());
  Reply reply = call("GET", "/api/agent/commands", who.token);
  ASSERT_EQ(reply.status, 200);
  // The map orders the commands by name, so the list below does not depend on the order of the
  // reply. The comparison is exact: a command added to or removed from the service has to be
  // changed here too.
  std::map<std::string, json> commands;
  const json listed = reply.json()["commands"];
  for (const auto& command : listed) {
    EXPECT_TRUE(command["description"].is_string() && !command["description"].get<std::string>().empty());
    commands[command["name"]] = command;
  }
  std::vector<std::string> names;
  for (const auto& [name, command] : commands) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"compact", "copy", "export", "facts", "fork", "memory", "model", "retry",
                                             "task", "workflows"}));
  EXPECT_TRUE(commands["memory"]["arg_hint"].is_string());
  EXPECT_TRUE(commands["task"]["arg_hint"].is_string());
  EXPECT_FALSE(commands["compact"].contains("arg_hint")) << "a command without an argument has no hint";
  // Unlike the model list, the command list needs a signed-in user.
  EXPECT_EQ(call("GET", "/api/agent/commands", "").status, 401);
}

TEST_F(AgentSetup, AgentSettingsChangeOnlyWhatIsSentAndRefuseBadValuesWhole) {
  ChatAccount who = chat_account(service());
  // The starting point for the rest of the test: expected begins as a copy of it and changes only
  // where a request did.
  const json defaults = call("GET", "/v1/agent/settings", who.token).json()["data"];
  EXPECT_EQ(defaults["max_tool_iterations"], 102);
  EXPECT_EQ(defaults["agent_timeout_ms"], 1800000);
  EXPECT_EQ(defaults["show_full_replies"], true);
  EXPECT_EQ(defaults["reasoning_budget"], "");
  EXPECT_EQ(defaults["turn_hooks"], json::array());

  Reply saved = call("PUT", "/v1/agent/settings", who.token,
                     {{"reasoning_budget", "4096"}, {"app_rules", {{"gmail", "ask"}, {"slack", "never"}}}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  // Comparing the full record shows that the fields left out of the request kept their values.
  json expected = defaults;
  expected["reasoning_budget"] = "4096";
  expected["app_rules"] = {{"gmail", "ask"}, {"slack", "never"}};
  EXPECT_EQ(saved.json()["data"], expected) << "the whole updated record comes back";
  // One app rule back to the user's default; the other stays.
  ASSERT_EQ(call("PUT", "/v1/agent/settings", who.token, {{"app_rules", {{"gmail", nullptr}}}}).status, 200);
  // Rules merge by app name: a null removes that one entry, and slack stays although this request
  // did not mention it.
  expected["app_rules"] = {{"slack", "never"}};
  EXPECT_EQ(call("GET", "/v1/agent/settings", who.token).json()["data"], expected);

  // A valid hook. Eleven copies in the table below are refused for their number alone, since ten
  // copies are accepted at the end.
  const json hook = {{"event", "stop"}, {"matcher", "*"}, {"url", "https://hooks.example.com/velto"}};
  // The rows cover numbers out of range, wrong types, unknown words and unknown keys. "1800000" is
  // the default timeout written as a string, so only its type is wrong. In the last row
  // max_tool_iterations of 10 comes beside a bad value; had it been applied, the comparison after
  // the loop would find 10 where expected has 102.
  const json bad[] = {
      {{"max_tool_iterations", 0}},
      {{"max_tool_iterations", 5000}},
      {{"agent_timeout_ms", 30000}},
      {{"agent_timeout_ms", "1800000"}},
      {{"approve_outbound", "yes"}},
      {{"reasoning_budget", "lots"}},
      {{"reasoning_budget", "0"}},
      {{"voice_language", "en IN"}},
      {{"turn_hooks", json::array({hook, hook, hook, hook, hook, hook, hook, hook, hook, hook, hook})}},
      {{"turn_hooks", json::array({{{"event", "stop"}, {"url", "http://hooks.example.com"}}})}},
      {{"turn_hooks", json::array({{{"event", "later"}, {"url", "https://hooks.example.com"}}})}},
      {{"app_rules", {{"gmail", "sometimes"}}}},
      {{"writable_apps", json::array()}},
      {{"favourite_colour", "blue"}},
      // A good change beside a bad one: neither is applied.
      {{"max_tool_iterations", 10}, {"reasoning_budget", "lots"}},
  };
  for (const json& body : bad) {
    Reply refused = call("PUT", "/v1/agent/settings", who.token, body);
    EXPECT_EQ(refused.status, 400) << body.dump();
    // A refusal must also say why, so an empty message fails even when the status is right.
    EXPECT_FALSE(refused.json()["error"]["message"].get<std::string>().empty()) << body.dump();
  }
  EXPECT_EQ(call("GET", "/v1/agent/settings", who.token).json()["data"], expected) << "nothing refused was kept";

  const json ten_hooks = json::array({hook, hook, hook, hook, hook, hook, hook, hook, hook, hook});
  EXPECT_EQ(call("PUT", "/v1/agent/settings", who.token, {{"turn_hooks", ten_hooks}}).json()["data"]["turn_hooks"].size(),
            10u);

  ChatAccount other = chat_account(service());
  // The first account has "4096" stored by now, so the empty value here is this account's own
  // default.
  EXPECT_EQ(call("GET", "/v1/agent/settings", other.token).json()["data"]["reasoning_budget"], "")
      << "settings are per profile";
}

TEST_F(AgentSetup, ModelSettingsKeepTheKeySealedAndGoBackToTheDefault) {
  ChatAccount who = chat_account(service());
  // Kept for the end of the test, where deleting the settings must bring back exactly this record.
  const json defaults = call("GET", "/v1/agent/llm", who.token).json()["data"];
  EXPECT_EQ(defaults["is_default"], true);
  EXPECT_EQ(defaults["has_api_key"], false);
  EXPECT_EQ(defaults["allow_selection"], true);

  const std::string key = "sk-or-v1-very-secret-key";
  // The key travels as a list of byte values in payload. The spaces around the model name are
  // there to be trimmed.
  Reply saved = call("PUT", "/v1/agent/llm", who.token,
                     {{"provider", "openrouter"}, {"model", " openai/gpt-4o "}, {"base_url", nullptr},
                      {"payload", byte_list(key)}});
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.json()["data"]["model"], "openai/gpt-4o");
  EXPECT_EQ(saved.json()["data"]["is_default"], false);
  EXPECT_EQ(saved.json()["data"]["has_api_key"], true);
  // Searches the raw body, not one field, so the key would be found under whatever name it came
  // back.
  EXPECT_EQ(saved.body.find(key), std::string::npos) << "the key is never read back";

  // Switching the model without a key keeps the stored one.
  const json switched =
      call("PUT", "/v1/agent/llm", who.token, {{"provider", "openrouter"}, {"model", "x-ai/grok-4"}}).json()["data"];
  EXPECT_EQ(switched["model"], "x-ai/grok-4");
  EXPECT_EQ(switched["has_api_key"], true);

  // Nowhere in the data folder in the clear.
  for (const char* file : {"velto.db", "velto.db-wal"}) {
    // SQLite in write-ahead mode keeps recent changes in the -wal file until a checkpoint, so a
    // key saved a moment ago may be there and not yet in the main file. Binary mode keeps the
    // bytes unchanged.
    std::ifstream in(service().data_dir() / file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(key), std::string::npos) << file;
  }

  // Trimming leaves "   " empty, while "two words" has a space inside that trimming cannot remove.
  // The custom provider needs a base_url, and it must be a web address. A payload has to be a list
  // of bytes: 300 does not fit in one, and a plain string is refused.
  const json bad[] = {
      {{"provider", "acme"}, {"model", "m"}},
      {{"provider", "openrouter"}, {"model", "   "}},
      {{"provider", "openrouter"}, {"model", "two words"}},
      {{"provider", "custom"}, {"model", "m"}},
      {{"provider", "custom"}, {"model", "m"}, {"base_url", "ftp://models.example.com"}},
      {{"provider", "openai"}, {"model", "gpt-4o"}, {"payload", json::array({300})}},
      {{"provider", "openai"}, {"model", "gpt-4o"}, {"payload", "sk-plain"}},
  };
  for (const json& body : bad) EXPECT_EQ(call("PUT", "/v1/agent/llm", who.token, body).status, 400) << body.dump();
  // Still the model from the last accepted change, so no refused row replaced it.
  EXPECT_EQ(call("GET", "/v1/agent/llm", who.token).json()["data"]["model"], "x-ai/grok-4");

  const json custom = call("PUT", "/v1/agent/llm", who.token,
                           {{"provider", "custom"}, {"model", "local-llama"}, {"base_url", " https://llm.example.com/v1 "}})
                          .json()["data"];
  EXPECT_EQ(custom["base_url"], "https://llm.example.com/v1");

  Reply reset = call("DELETE", "/v1/agent/llm", who.token);
  ASSERT_EQ(reset.status, 200);
  // The record after a reset equals the one before anything was saved, has_api_key and is_default
  // included.
  EXPECT_EQ(reset.json()["data"], defaults);
  EXPECT_EQ(call("GET", "/v1/agent/llm", who.token).json()["data"]["has_api_key"], false) << "the key went with it";
}

// Runs one turn before and one after the change, so the second is compared with real default
// behaviour and not with an assumption about it.
TEST_F(AgentSetup, TurnsRunOnTheChosenModelAndReasoning) {
  ChatAccount who = chat_account(service());
  // Each turn opens a new socket on the same home thread. The ids must differ, because a repeated
  // id is only acknowledged and its "done" would not come.
  auto turn = [&](const std::string& id) {
    auto chat = open_chat(service(), who.token);
    chat->send(message_frame(id, "hello there"));
    return chat->until("done");
  };
  auto as_default = turn("msg-1-1");
  EXPECT_EQ(as_default.back()["model"], "velto-local-1");
  EXPECT_GT(count_of(as_default, "reasoning_delta"), 0);

  ASSERT_EQ(call("PUT", "/v1/agent/llm", who.token, {{"provider", "openrouter"}, {"model", "qwen/qwen3-coder"}}).status,
            200);
  ASSERT_EQ(call("PUT", "/v1/agent/settings", who.token, {{"reasoning_budget", "off"}}).status, 200);
  auto chosen = turn("msg-1-2");
  EXPECT_EQ(chosen.back()["model"], "qwen/qwen3-coder");
  EXPECT_EQ(count_of(chosen, "reasoning_delta"), 0) << "reasoning off answers at once";
  // Two turns have stored four messages: user, reply, user, reply. Index 3 is the second reply, so
  // the chosen model is stored with the message as well as reported in the "done" frame.
  EXPECT_EQ(stored_messages(service(), who.token, "home")[3]["model"], "qwen/qwen3-coder");
}

TEST_F(AgentSetup, TheLoopbackModelListHasTheShapeOfThePublicOne) {
  Reply all = get(service().api() + "/models/api/v1/models");  // no token, like the public list
  ASSERT_EQ(all.status, 200);
  const json models = all.json()["data"];
  ASSERT_GT(models.size(), 10u);
  bool reasoning = false;
  for (const auto& model : models) {
    EXPECT_TRUE(model["id"].is_string() && !model["id"].get<std::string>().empty());
    EXPECT_TRUE(model["name"].is_string());
    EXPECT_TRUE(model["supported_parameters"].is_array());
    // One model that lists "reasoning" is enough; the flag is checked after the loop.
    for (const auto& p : model["supported_parameters"]) reasoning = reasoning || p == "reasoning";
  }
  EXPECT_TRUE(reasoning) << "some models reason, so the effort menu has something to show";

  const json text_only = get(service().api() + "/models/api/v1/models?output_modalities=text").json()["data"];
  const json images = get(service().api() + "/models/api/v1/models?output_modalities=image").json()["data"];
  // Fewer models produce images than text, so the filter must really narrow the list; ignoring it
  // would give two lists of equal size.
  EXPECT_LT(images.size(), text_only.size());
  for (const auto& model : images)
    EXPECT_NE(std::find(model["architecture"]["output_modalities"].begin(), model["architecture"]["output_modalities"].end(),
                        "image"),
              model["architecture"]["output_modalities"].end());
  // A kind of output that no model offers gives an empty list, not an error.
  EXPECT_EQ(get(service().api() + "/models/api/v1/models?output_modalities=audio").json()["data"], json::array());
}

TEST_F(AgentSetup, FactsAreWhatTheUserAskedVeltoToRemember) {
  ChatAccount who = chat_account(service());
  Reply empty = call("GET", "/v1/context/boot", who.token);
  ASSERT_EQ(empty.status, 200);
  EXPECT_EQ(empty.json()["data"]["profile_block"], "") << "nothing is on file yet";

  auto chat = open_chat(service(), who.token);
  chat->send(message_frame("msg-5-1", "Remember this: I take my tea without sugar"));
  // Waiting for the end of the turn matters: the fact is stored by the agent while it answers, and
  // an earlier read could miss it.
  chat->until("done");
  const std::string block = call("GET", "/v1/context/boot", who.token).json()["data"]["profile_block"];
  EXPECT_NE(block.find("I take my tea without sugar"), std::string::npos) << block;

  ChatAccount other = chat_account(service());
  EXPECT_EQ(call("GET", "/v1/context/boot", other.token).json()["data"]["profile_block"], "");
}

// Both profiles belong to one account, so the test shows that tasks are kept by profile and not
// merely by account.
TEST_F(AgentSetup, ATaskIsMadeWithItsStepsForTheCallersProfileOnly) {
  const TwoProfiles owner = account_with_two_profiles(service(), "task-maker@example.com");
  Reply made = call("POST", "/v1/agent/tasks", owner.first.token,
                    {{"title", "  Renew passport  "}, {"priority", 2}, {"description", "Before June"},
                     {"due_at", 1767225600000}, {"category", "admin"},
                     {"steps", {{{"title", "Book photo"}}, {{"title", "Fill the form"}}}}});
  ASSERT_EQ(made.status, 201) << made.body;
  const json task = made.json()["data"];
  EXPECT_EQ(task["title"], "Renew passport");
  EXPECT_EQ(task["priority"], 2);
  EXPECT_EQ(task["state"], "open");
  EXPECT_EQ(task["creator"]["is_you"], true);
  ASSERT_EQ(task["steps"].size(), 2u);
  EXPECT_EQ(task["steps"][1]["title"], "Fill the form");
  // Steps are stored as records that point to their task through parent_id.
  EXPECT_EQ(task["steps"][1]["parent_id"], task["id"]);

  Reply command = call("POST", "/v1/agent/tasks", owner.first.token, {{"title", "Call the plumber"}, {"priority", 0}});
  ASSERT_EQ(command.status, 201) << "what the /task command sends: " << command.body;

  const json listed = agent_get(service(), "/tasks?tab=needs_you", owner.first).json()["data"];
  // Two tasks, not four: the two steps of the first are not counted as entries of their own.
  EXPECT_EQ(listed["page"]["total"], 2);
  EXPECT_EQ(agent_get(service(), "/tasks", owner.second).json()["data"]["page"]["total"], 0);

  // Each row breaks one rule. The row with the empty step title has a valid task title, so the
  // steps must be checked before anything is written, or a task would be left behind and the total
  // below would no longer be 2.
  const json bad[] = {
      json::object(),
      {{"title", "   "}},
      {{"title", "x"}, {"priority", 4}},
      {{"title", "x"}, {"priority", "high"}},
      {{"title", "x"}, {"due_at", "tomorrow"}},
      {{"title", "x"}, {"category", "Not A Slug"}},
      {{"title", "x"}, {"user", "nobody"}},
      {{"title", "x"}, {"user", "01J00000000000000000000000"}},
      {{"title", "x"}, {"steps", {{{"title", ""}}}}},
      {{"title", std::string(501, 'x')}},
  };
  for (const json& body : bad)
    EXPECT_EQ(call("POST", "/v1/agent/tasks", owner.first.token, body).status, 400) << body.dump();
  EXPECT_EQ(agent_get(service(), "/tasks", owner.first).json()["data"]["page"]["total"], 2) << "refused tasks store nothing";
}

}  // namespace
}  // namespace velto::test
