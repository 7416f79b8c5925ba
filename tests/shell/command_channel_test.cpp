// Only the bridge in our own page may call the shell: every message must carry
// this launch's secret, name a known command and pass its arguments as an object.
#include <gtest/gtest.h>

#include <set>

#include "command_channel.h"
#include "js_context.h"
#include "log_capture.h"

namespace velto {
namespace {

// Sets up a channel with two known commands whose handlers do nothing, since these tests examine
// only what `accept` lets through. The order of the members matters: secret_ is declared before
// channel_ and is therefore ready when the channel is built from it.
class Channel : public ::testing::Test {
 protected:
  Channel()
      : secret_(BridgeSecret::generate()),
        channel_(secret_, {{"app_name", "", [](const Args&, Reply) {}},
                           {"window_set_title", "title: text", [](const Args&, Reply) {}}}) {}

  // A message as the page would post it; `secret` is spliced in as a literal.
  Result<CommandChannel::Call> accept(const std::string& message) {
    // The message is released before the result is returned, so a Call has to keep its own hold on
    // the arguments; a later test reads a title from them after this point.
    JSCValue* value = js_.eval(message);
    Result<CommandChannel::Call> call = channel_.accept(value);
    g_object_unref(value);
    return call;
  }
  // The secret consists of hex digits, so it needs no escaping between the quotes.
  std::string secret_literal() const { return "\"" + secret_.text() + "\""; }

  testing::JsContext js_;
  BridgeSecret secret_;
  CommandChannel channel_;
};

TEST_F(Channel, RefusesMessagesWithoutThisLaunchsSecret) {
  const std::string other = "\"" + BridgeSecret::generate().text() + "\"";
  // Differs from the real secret in the last character alone: a final 0 becomes 1, and anything
  // else becomes 0. A comparison that stopped early would let it through.
  const std::string almost = "\"" + secret_.text().substr(0, 63) + (secret_.text()[63] == '0' ? "1" : "0") + "\"";
  // Besides wrong texts, the list has the secret with a character added, and an array and an
  // object that JavaScript would convert to exactly the right text. Those must fail because the
  // secret has to be a string itself. The last two messages are not objects at all.
  for (const std::string& message : std::vector<std::string>{
           R"({command: "app_name", args: {}})",
           R"({secret: "", command: "app_name"})",
           R"({secret: null, command: "app_name"})",
           "{secret: " + other + ", command: \"app_name\"}",
           "{secret: " + almost + ", command: \"app_name\"}",
           "{secret: " + secret_literal() + " + \"0\", command: \"app_name\"}",
           "{secret: [" + secret_literal() + "], command: \"app_name\"}",
           "{secret: {toString: () => " + secret_literal() + "}, command: \"app_name\"}",
           "\"app_name\"",
           "null",
       }) {
    testing::LogCapture capture;
    const Result<CommandChannel::Call> call = accept(message);
    ASSERT_FALSE(call.ok()) << message;
    EXPECT_EQ(call.error(), "This command can only be called by Velto itself.") << message;
    // The refusal is noted without ever writing the secret to the log.
    for (const std::string& line : capture.lines()) EXPECT_EQ(line.find(secret_.text()), std::string::npos);
  }
}

TEST_F(Channel, AcceptsTheSecretAndFindsTheCommand) {
  const Result<CommandChannel::Call> call =
      accept("{secret: " + secret_literal() + ", command: \"window_set_title\", args: {title: \"Hi\"}}");
  ASSERT_TRUE(call.ok()) << call.error();
  EXPECT_EQ(call.value().command->name, "window_set_title");
  // Both the property and its text are new references owned by the caller, so each is released
  // below.
  JSCValue* title = jsc_value_object_get_property(call.value().args.get(), "title");
  gchar* text = jsc_value_to_string(title);
  EXPECT_STREQ(text, "Hi");
  g_free(text);
  g_object_unref(title);
}

// Covers the three ways a page can leave the arguments out: no such key, undefined and null.
// Handlers can then read from an object in every case.
TEST_F(Channel, MissingArgumentsReadAsAnEmptyObject) {
  for (const std::string& args : {std::string(""), std::string(", args: undefined"), std::string(", args: null")}) {
    const Result<CommandChannel::Call> call =
        accept("{secret: " + secret_literal() + ", command: \"app_name\"" + args + "}");
    ASSERT_TRUE(call.ok()) << args << ": " << call.error();
    EXPECT_TRUE(jsc_value_is_object(call.value().args.get())) << args;
  }
}

// Command names are matched with their case, and a command that is not text is reported with an
// empty name. An array counts as an object in JavaScript, yet it is refused because its values
// have no names.
TEST_F(Channel, NamesTheUnknownCommandAndRefusesNonObjectArguments) {
  struct Case {
    std::string rest;
    std::string refusal;
  };
  for (const Case& c : std::vector<Case>{
           {R"(command: "format_disk")", "Unknown command: format_disk"},
           {R"(command: "App_Name")", "Unknown command: App_Name"},
           {R"(command: 42)", "Unknown command: "},
           {R"(command: "app_name", args: "title")", "The arguments of app_name must be an object of named values."},
           {R"(command: "app_name", args: ["x"])", "The arguments of app_name must be an object of named values."},
       }) {
    const Result<CommandChannel::Call> call = accept("{secret: " + secret_literal() + ", " + c.rest + "}");
    ASSERT_FALSE(call.ok()) << c.rest;
    EXPECT_EQ(call.error(), c.refusal);
  }
}

// Sixty-four hex digits stand for 32 bytes. The set drops duplicates, so a size of 8 after eight
// rounds means that no two secrets were equal.
TEST(BridgeSecretText, IsSixtyFourHexDigitsAndNewEachLaunch) {
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    const BridgeSecret secret = BridgeSecret::generate();
    EXPECT_EQ(secret.text().size(), 64u);
    EXPECT_EQ(secret.text().find_first_not_of("0123456789abcdef"), std::string::npos) << secret.text();
    EXPECT_TRUE(secret.matches(secret.text()));
    seen.insert(secret.text());
  }
  EXPECT_EQ(seen.size(), 8u);
}

}  // namespace
}  // namespace velto
