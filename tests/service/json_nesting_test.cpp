// JSON read from clients may nest a few hundred levels, no more: deeper bodies are refused
// with 400 before anything is stored, and the service keeps running. Replies stay valid JSON
// whatever bytes they quote.

#include <gtest/gtest.h>

#include "http/json_text.h"
#include "vault_fixture.h"

namespace velto::test {
namespace {

std::string nested(std::size_t levels, const std::string& open = "[", const std::string& close = "]",
                   const std::string& inside = "1") {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i) text += open;
  text += inside;
  for (std::size_t i = 0; i < levels; ++i) text += close;
  return text;
}

TEST(JsonNesting, DepthIsCountedOutsideStringsOnly) {
  const struct Case {
    const char* what;
    std::string text;
    std::size_t limit;
    bool deeper;
  } cases[] = {
      {"flat value", "42", 0, false},
      {"exactly at the limit", nested(3), 3, false},
      {"one level past it", nested(4), 3, true},
      {"objects count as levels", nested(4, "{\"a\":", "}"), 3, true},
      {"siblings do not add up", "[[1],[2],[3],[4]]", 2, false},
      {"brackets inside a string", "[\"[[[[[[\"]", 1, false},
      {"an escaped quote keeps the string open", R"(["\"[[[[[["])", 1, false},
      {"an escaped backslash closes it", R"(["\\",[[[1]]]])", 3, true},
      {"closing brackets alone", "]]]]]]", 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(http::nests_deeper_than(c.text, c.limit), c.deeper) << c.what;
}

TEST(JsonNesting, ParsingRefusesTooDeepAndWritingNeverThrows) {
  EXPECT_TRUE(http::parse_json_text(nested(http::kMaxJsonNesting)).is_array());
  EXPECT_TRUE(http::parse_json_text(nested(http::kMaxJsonNesting + 1)).is_discarded());
  EXPECT_TRUE(http::parse_json_text("{\"a\":").is_discarded());
  // A message that quotes a path segment of "%FF" holds the byte 0xFF.
  const nlohmann::json quoting = {{"message", "Chunk \xff is not a number."}};
  const std::string text = http::json_text(quoting);
  EXPECT_EQ(nlohmann::json::parse(text)["message"], "Chunk \xef\xbf\xbd is not a number.");
}

TEST(JsonNesting, DeepBodiesAreRefusedAndTheServiceKeepsRunning) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "deep@example.com");
  const std::string deep = nested(66000);  // 128 KiB
  const struct Case {
    const char* what;
    std::string method, path, body;
  } cases[] = {
      {"Vault item metadata", "POST", "/v1/vault/items",
       R"({"name":"deep","kind":"note","payload":[104,105],"metadata":{"x":)" + deep + "}}"},
      {"assistant settings", "PUT", "/v1/agent/settings", R"({"reasoning_budget":)" + deep + "}"},
      {"a task", "POST", "/v1/agent/tasks", R"({"title":"deep","description":)" + deep + "}"},
      {"a folder", "POST", "/v1/data/folders", R"({"name":)" + deep + "}"},
  };
  for (const Case& c : cases) {
    Reply reply = user.call(c.method, c.path, c.body);
    EXPECT_EQ(reply.status, 400) << c.what << ": " << reply.body;
    EXPECT_EQ(reply.json()["error"]["code"], "JSON_TOO_DEEP") << c.what;
    ASSERT_EQ(get(service.api() + "/health").status, 200) << "after " << c.what;
  }

  // Nesting a client could mean is stored and read back whole.
  const std::string fine = nested(100, "{\"a\":", "}", "\"leaf\"");
  Reply created = user.call("POST", "/v1/vault/items",
                            R"({"name":"nested","kind":"note","payload":[104,105],"metadata":{"x":)" + fine + "}}");
  ASSERT_EQ(created.status, 201) << created.body;
  Reply read = user.get("/v1/vault/items/" + created.json()["data"]["id"].get<std::string>());
  EXPECT_EQ(read.json()["data"]["metadata"]["x"], nlohmann::json::parse(fine));
}

}  // namespace
}  // namespace velto::test
