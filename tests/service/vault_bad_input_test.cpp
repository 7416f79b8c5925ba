// Refused requests of the Vault: each is a 4xx envelope with a sentence, and nothing changes.

#include <gtest/gtest.h>

#include <filesystem>

#include "vault_fixture.h"

namespace velto::test {
namespace {

// Sends a table of bad requests to one running service and checks that each comes back with the
// expected status, code and message, then reads the account's state to show that none of them took
// effect. The setup creates one upload session, one item and two nested folders, and their ids are
// filled into the placeholders of the table. All cases share that one account and run in order, so
// a request that was wrongly accepted would show up in the checks after the loop. A second test
// sends calls without a usable token and expects 401.
constexpr std::int64_t kChunk = 65536;

struct BadCase {
  const char* what;
  std::string method;
  std::string path;  // "{session}", "{item}", "{folder}", "{child}" are replaced
  std::string body;
  // Handed to VaultUser::call, which adds the JSON content type for a non-empty body when this is
  // true. The raw chunk cases set it to false because their body is file bytes.
  bool json;
  int status;
  const char* code;
};

// Replaces each placeholder wherever it occurs. The search restarts at the beginning after each
// replacement, so a value must not contain its own key or the loop would never end. Other braces,
// such as those of the JSON bodies, stay as they are because only the listed keys are looked for.
std::string filled(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values)
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, key.size(), value);
  return text;
}

TEST(VaultBadInput, EachRefusalIsAClearFourHundredAndChangesNothing) {
  // The limits are set here so that the table can sit right at their edges: 65536 bytes for a
  // chunk and 500000 for a file.
  ServiceProcess service({true, {"--chunk-bytes", std::to_string(kChunk), "--max-file-bytes", "500000"}, {}});
  VaultUser user = vault_user(service, "bad@example.com");
  // 2 * 65536 + 5 is 131077 bytes, which gives three chunks: 0 and 1 are full and 2 holds 5 bytes.
  // The chunk cases below depend on this split.
  const std::string bytes = test_bytes(2 * kChunk + 5);
  const std::string session = user.call_json("POST", "/v1/vault/uploads", upload_request("ok.bin", bytes, kChunk))
                                  .json()["data"]["id"];
  const std::string item = user.call_json("POST", "/v1/vault/items", {{"name", "keep"}, {"kind", "note"}, {"payload", {65}}})
                               .json()["data"]["id"];
  const std::string folder = user.call_json("POST", "/v1/data/folders", {{"name", "Top"}}).json()["data"]["id"];
  // The child lies under Top so that moving Top below it would close a cycle.
  const std::string child =
      user.call_json("POST", "/v1/data/folders", {{"name", "Child"}, {"parent_id", folder}}).json()["data"]["id"];
  const std::map<std::string, std::string> ids = {
      {"{session}", session}, {"{item}", item}, {"{folder}", folder}, {"{child}", child}, {"{me}", user.account.user_id}};

  // Starts from a valid upload request and overwrites a single field, so a refusal can only come
  // from that field.
  auto session_body = [&](const std::string& field, const nlohmann::json& value) {
    nlohmann::json request = upload_request("x.bin", bytes, kChunk);
    request[field] = value;
    return request.dump();
  };
  // Most cases miss a rule by little. Index 3 is sent with 5 bytes, the right size for the last
  // chunk, so only the index is wrong; chunk 2 gets 6 bytes instead of 5, and 500001 is one over
  // the file limit. 18446744073709551615 is 2^64 - 1, which would turn into -1 in a signed 64-bit
  // integer, yet it must be reported as too large and not as negative. The grant with match "all"
  // also names the caller as recipient, so it expects the field error to win over SHARE_WITH_SELF.
  const std::vector<BadCase> cases = {
      {"chunk index past the end", "POST", "/v1/vault/uploads/{session}/chunks/3", std::string(5, 'x'), false, 400,
       "CHUNK_OUT_OF_RANGE"},
      {"negative chunk index", "POST", "/v1/vault/uploads/{session}/chunks/-1", "x", false, 400, "CHUNK_OUT_OF_RANGE"},
      {"chunk index that is not a number", "POST", "/v1/vault/uploads/{session}/chunks/one", "x", false, 400,
       "CHUNK_OUT_OF_RANGE"},
      {"short middle chunk", "POST", "/v1/vault/uploads/{session}/chunks/0", std::string(100, 'x'), false, 400,
       "WRONG_CHUNK_SIZE"},
      {"long last chunk", "POST", "/v1/vault/uploads/{session}/chunks/2", std::string(6, 'x'), false, 400,
       "WRONG_CHUNK_SIZE"},
      {"chunk larger than the chunk size", "POST", "/v1/vault/uploads/{session}/chunks/0",
       std::string(kChunk + 1, 'x'), false, 400, "WRONG_CHUNK_SIZE"},
      {"finalize before all chunks", "POST", "/v1/vault/uploads/{session}/finalize", "{}", true, 400,
       "UPLOAD_INCOMPLETE"},
      {"oversize file", "POST", "/v1/vault/uploads", session_body("file_size", 500001), true, 413, "FILE_TOO_LARGE"},
      {"negative size", "POST", "/v1/vault/uploads", session_body("file_size", -1), true, 400, "INVALID_FIELD"},
      {"size past 64 bits signed", "POST", "/v1/vault/uploads", session_body("file_size", 18446744073709551615ull), true, 413, "FILE_TOO_LARGE"},
      {"chunk size above the limit", "POST", "/v1/vault/uploads", session_body("chunk_size", kChunk * 2), true, 400,
       "INVALID_CHUNK_SIZE"},
      {"checksum that is not hex", "POST", "/v1/vault/uploads", session_body("checksum_sha256", "zz"), true, 400,
       "INVALID_FIELD"},
      {"file name with a slash", "POST", "/v1/vault/uploads", session_body("file_name", "a/b.txt"), true, 400,
       "INVALID_NAME"},
      {"file name ..", "POST", "/v1/vault/uploads", session_body("file_name", ".."), true, 400, "INVALID_NAME"},
      {"file name with NUL", "POST", "/v1/vault/uploads", session_body("file_name", std::string("a\0b", 3)), true, 400,
       "INVALID_NAME"},
      {"item name with a backslash", "PUT", "/v1/vault/items/{item}", R"({"name":"..\\etc"})", true, 400,
       "INVALID_NAME"},
      {"item kind unknown", "POST", "/v1/vault/items", R"({"name":"x","kind":"script"})", true, 400, "INVALID_FIELD"},
      {"payload byte above 255", "POST", "/v1/vault/items", R"({"name":"x","kind":"note","payload":[1,256]})", true,
       400, "INVALID_PAYLOAD"},
      {"body that is not JSON", "POST", "/v1/vault/items", "{nope", true, 400, "INVALID_JSON"},
      {"share with oneself", "POST", "/v1/vault/items/{item}/shares", R"({"shared_with":"{me}"})", true, 400,
       "SHARE_WITH_SELF"},
      {"share with an unknown user", "POST", "/v1/vault/items/{item}/shares", R"({"shared_with":"01HXXXXXXXXXXXXXXXXXXXXXXX"})",
       true, 404, "NOT_FOUND"},
      {"grant to oneself", "POST", "/v1/data/grants",
       R"({"recipient_id":"{me}","scope_type":"static","scope_rules":{"tags":["a"],"match":"any"}})", true, 400,
       "SHARE_WITH_SELF"},
      {"grant with another match", "POST", "/v1/data/grants",
       R"({"recipient_id":"{me}","scope_type":"static","scope_rules":{"tags":["a"],"match":"all"}})", true, 400,
       "INVALID_FIELD"},
      {"folder under its own child", "PUT", "/v1/data/folders/{folder}/parent", R"({"parent_id":"{child}"})", true,
       400, "FOLDER_CYCLE"},
      {"folder under a folder that does not exist", "PUT", "/v1/data/folders/{child}/parent",
       R"({"parent_id":"01HXXXXXXXXXXXXXXXXXXXXXXX"})", true, 404, "NOT_FOUND"},
      {"folder name ..", "PUT", "/v1/data/folders/{folder}", R"({"name":".."})", true, 400, "INVALID_NAME"},
      {"placement of another resource type", "PUT", "/v1/data/resources/task/{item}/placement", R"({"folder_id":null})",
       true, 404, "NOT_FOUND"},
      {"list sorted by a column that is not offered", "GET", "/v1/vault/items?sort_by=user_id", "", true, 400,
       "INVALID_QUERY"},
      {"page size 0", "GET", "/v1/vault/items?per_page=0", "", true, 400, "INVALID_QUERY"},
      {"filing preference too long", "PUT", "/v1/data/organization/preference",
       nlohmann::json({{"preference", std::string(2001, 'p')}}).dump(), true, 400, "PREFERENCE_TOO_LONG"},
  };
  for (const BadCase& c : cases) {
    // Ids are filled into the body as well as the path, since the share, grant and folder cases
    // carry them in their JSON.
    Reply reply = user.call(c.method, filled(c.path, ids), filled(c.body, ids), c.json);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    const nlohmann::json body = reply.json();
    EXPECT_EQ(body["success"], false) << c.what;
    EXPECT_EQ(body["error"]["code"], c.code) << c.what;
    // A message that is not a string becomes an empty one, so the next check fails with the case's
    // name instead of get throwing a type error.
    const std::string message = body["error"]["message"].is_string() ? body["error"]["message"].get<std::string>() : "";
    // The empty check comes first because back() on an empty string is undefined.
    EXPECT_TRUE(!message.empty() && message.back() == '.') << c.what << ": " << message;
  }

  // Nothing moved: the session has no chunks, one item, the folders as they were, no share.
  Reply state = user.get("/v1/vault/uploads/" + session);
  EXPECT_EQ(state.json()["data"]["chunks_received"], nlohmann::json::array());
  EXPECT_EQ(state.json()["data"]["status"], "pending");
  // The one item is "keep" from the setup, so none of the refused item requests created a row.
  EXPECT_EQ(user.get("/v1/vault/items").json()["data"]["total"], 1);
  EXPECT_EQ(user.get("/v1/vault/items/" + item).json()["data"]["name"], "keep");
  EXPECT_EQ(user.get("/v1/vault/items/" + item + "/shares").json()["data"].size(), 0u);
  const nlohmann::json folders = user.get("/v1/data/folders").json()["data"]["items"];
  // Stops here on a wrong count; the loop below then compares each name by id, whatever order the
  // list has.
  ASSERT_EQ(folders.size(), 2u);
  for (const auto& f : folders) EXPECT_EQ(f["name"], f["id"] == folder ? "Top" : "Child");
  EXPECT_EQ(user.get("/v1/data/organization/preference").json()["data"]["preference"], "");
  // Two cases sent a body for chunk 0, one too short and one too long. Neither may leave a file in
  // the session's directory.
  EXPECT_FALSE(std::filesystem::exists(service.data_dir() / "vault" / "uploads" / session / "0"));
}

TEST(VaultBadInput, CallsWithoutAValidTokenAreRefusedBeforeAnything) {
  ServiceProcess service;
  // These calls use the plain get helper because VaultUser::call puts a bearer header on each
  // request. Each path is tried once with no header and once with a malformed token.
  for (const char* path : {"/v1/vault/items", "/v1/data/folders", "/v1/context/jobs?source_type=vault_item"}) {
    EXPECT_EQ(get(service.api() + path).status, 401) << path;
    EXPECT_EQ(get(service.api() + path, bearer("not.a.token")).status, 401) << path;
  }
}

}  // namespace
}  // namespace velto::test
