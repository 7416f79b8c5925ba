// Items: create, list (paging, search, sort, credentials), read, rename, update, delete,
// labels, credentials sealed at rest, and text-direction controls dropped from every name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "vault_fixture.h"

namespace velto::test {
namespace {

// Follows items through their life over HTTP, and looks into the service's data directory where
// the stored file itself matters. create posts a name, a kind and the text as a list of byte
// values, and hands back the item as the service describes it; names_of reduces a list reply to
// names so that order can be compared. Each test has its own service, so totals count only what
// that test made. The last test sends the same awkward names through each of the create, rename
// and upload routes in its table.
nlohmann::json byte_list(const std::string& text) {
  nlohmann::json out = nlohmann::json::array();
  for (unsigned char c : text) out.push_back(static_cast<int>(c));
  return out;
}

nlohmann::json create(const VaultUser& user, const std::string& name, const std::string& kind, const std::string& text) {
  Reply made = user.call_json("POST", "/v1/vault/items", {{"name", name}, {"kind", kind}, {"payload", byte_list(text)}});
  EXPECT_EQ(made.status, 201) << made.body;
  return made.json()["data"];
}

// Keeps the order of the reply, which the sorting checks rely on.
std::vector<std::string> names_of(const Reply& reply) {
  std::vector<std::string> out;
  const nlohmann::json body = reply.json();  // the loop must not walk a destroyed temporary
  for (const auto& item : body["data"]["items"]) out.push_back(item["name"]);
  return out;
}

TEST(VaultItems, ANoteIsStoredAndServedAsText) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "note@example.com");
  // The check mark is sent as the three UTF-8 bytes 226, 156 and 147, so the content check below
  // also covers text outside ASCII.
  const nlohmann::json note = create(user, "Meeting notes", "note", "Ship on Friday ✓");
  EXPECT_EQ(note["kind"], "note");
  // The request carried neither tags nor a category, so both come from the service.
  EXPECT_EQ(note["tags"], nlohmann::json({"meeting", "note", "text"}));
  EXPECT_EQ(note["category"], "productivity");
  EXPECT_TRUE(note["folder_id"].is_null());

  const std::string id = note["id"];
  Reply content = user.get("/v1/vault/items/" + id + "/content");
  EXPECT_EQ(content.body, "Ship on Friday ✓");
  EXPECT_EQ(content.header("content-type"), "text/plain; charset=utf-8");
  EXPECT_EQ(user.get("/v1/vault/items/" + id).json()["data"]["name"], "Meeting notes");
}

TEST(VaultItems, RenameRelabelsAndPayloadUpdatesReplaceTheContent) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "update@example.com");
  const std::string id = create(user, "scan.pdf", "file", "%PDF-1.7 body")["id"];
  Reply renamed = user.call_json("PUT", "/v1/vault/items/" + id, {{"name", "tax-2025.pdf"}});
  ASSERT_EQ(renamed.status, 200) << renamed.body;
  // Only the name was sent, so the new category and tags show that a rename works the labels out
  // again.
  EXPECT_EQ(renamed.json()["data"]["category"], "financial");
  EXPECT_EQ(renamed.json()["data"]["tags"], nlohmann::json({"pdf", "tax"}));

  ASSERT_EQ(user.call_json("PUT", "/v1/vault/items/" + id, {{"payload", byte_list("%PDF-2.0 new")}}).status, 200);
  EXPECT_EQ(user.get("/v1/vault/items/" + id + "/content").body, "%PDF-2.0 new");

  // A refused update changes nothing, not even the parts that were valid.
  Reply refused = user.call_json("PUT", "/v1/vault/items/" + id, {{"name", "ok.pdf"}, {"payload", {1, 300}}});
  // The value 300 does not fit in a byte, so the payload is refused and the name "ok.pdf" sent
  // with it must not be stored either.
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(user.get("/v1/vault/items/" + id).json()["data"]["name"], "tax-2025.pdf");
}

TEST(VaultItems, DeleteRemovesTheRowAndTheStoredFile) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "delete@example.com");
  const std::string id = create(user, "a.txt", "file", "hello")["id"];
  const auto path = service.data_dir() / "vault" / "items" / id;
  // Confirms the path before the deletion; without this, a wrong path would let the final check
  // pass for nothing.
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(user.call("DELETE", "/v1/vault/items/" + id).status, 204);
  EXPECT_EQ(user.get("/v1/vault/items/" + id).status, 404);
  EXPECT_EQ(user.get("/v1/vault/items/" + id + "/content").status, 404);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(VaultItems, ListPagesSearchesSortsAndHidesCredentialsUnlessAsked) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "list@example.com");
  // The names are created out of order and with mixed case. Sorted, they are Alpha, beta, delta,
  // gamma% and gamma_1, because "%" comes before "_" in ASCII.
  for (const char* name : {"beta.txt", "Alpha.txt", "gamma_1.txt", "gamma%.txt", "delta.txt"}) create(user, name, "file", "x");
  create(user, "GitHub token", "credential", R"({"token":"ghp_secret"})");

  Reply first = user.get("/v1/vault/items?page=1&per_page=2&sort_by=name&order=asc");
  EXPECT_EQ(names_of(first), (std::vector<std::string>{"Alpha.txt", "beta.txt"}));
  // The credential is left out of the total, so 5 items at two per page make 3 pages, the last
  // with a single name.
  EXPECT_EQ(first.json()["data"]["total"], 5);
  EXPECT_EQ(first.json()["data"]["total_pages"], 3);
  Reply last = user.get("/v1/vault/items?page=3&per_page=2&sort_by=name&order=asc");
  EXPECT_EQ(names_of(last), (std::vector<std::string>{"gamma_1.txt"}));

  // % and _ are searched for as themselves.
  EXPECT_EQ(names_of(user.get("/v1/vault/items?search=%25")), (std::vector<std::string>{"gamma%.txt"}));
  // As an SQL LIKE pattern, "a_" would also match the "a." in beta.txt. Only gamma_1.txt contains
  // the two characters themselves.
  EXPECT_EQ(names_of(user.get("/v1/vault/items?search=a_")), (std::vector<std::string>{"gamma_1.txt"}));
  EXPECT_EQ(names_of(user.get("/v1/vault/items?search=ALPHA")), (std::vector<std::string>{"Alpha.txt"}));

  // The five files plus the credential.
  EXPECT_EQ(user.get("/v1/vault/items?include_credentials=true").json()["data"]["total"], 6);
  EXPECT_EQ(user.get("/v1/vault/items?search=token&include_credentials=true").json()["data"]["items"][0]["kind"],
            "credential");
}

TEST(VaultItems, CredentialsAreSealedOnDiskButReadBackByTheirOwner) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "sealed@example.com");
  const std::string secret = R"({"api_key":"sk-live-very-secret"})";
  const nlohmann::json item = create(user, "Stripe", "credential", secret);
  std::ifstream in(service.data_dir() / "vault" / "items" / item["id"].get<std::string>(), std::ios::binary);
  std::stringstream on_disk;
  on_disk << in.rdbuf();
  // Looks for the secret value alone and not the whole JSON text, so it would also be found if the
  // payload were stored in some other wrapping.
  EXPECT_EQ(on_disk.str().find("sk-live-very-secret"), std::string::npos);
  // The content route returns the exact text that was sent, so the sealing is undone on the way
  // out.
  EXPECT_EQ(user.get("/v1/vault/items/" + item["id"].get<std::string>() + "/content").body, secret);
  EXPECT_EQ(item["category"], "integrations");
}

// A right-to-left override makes "invoice<RLO>fdp.exe" read "invoiceexe.pdf": names keep their
// letters in the order they are stored, and lose the invisible characters that reorder them.
TEST(VaultNames, TextDirectionControlsAreDroppedFromEveryName) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "direction@example.com");
  const std::string item = create(user, "plain", "note", "x")["id"];
  const std::string folder = user.call_json("POST", "/v1/data/folders", {{"name", "Plain"}}).json()["data"]["id"];
  const std::string rlo = "\u202e", lri = "\u2066", pdi = "\u2069", rlm = "\u200f", alm = "\u061c";
  // The body is a function of the name, because each route is called three times with different
  // names.
  const struct Case {
    const char* what;
    std::string method;
    std::string path;
    std::function<nlohmann::json(const std::string& name)> body;
  } cases[] = {
      {"new item", "POST", "/v1/vault/items",
       [](const std::string& name) { return nlohmann::json{{"name", name}, {"kind", "note"}, {"payload", {65}}}; }},
      {"renamed item", "PUT", "/v1/vault/items/" + item, [](const std::string& name) { return nlohmann::json{{"name", name}}; }},
      {"new folder", "POST", "/v1/data/folders", [](const std::string& name) { return nlohmann::json{{"name", name}}; }},
      {"renamed folder", "PUT", "/v1/data/folders/" + folder,
       [](const std::string& name) { return nlohmann::json{{"name", name}}; }},
      {"upload", "POST", "/v1/vault/uploads",
       [](const std::string& name) { return upload_request(name, "bytes", 65536); }},
  };
  for (const Case& c : cases) {
    // Dropping the five controls and the outer spaces leaves "invoicefdp.exe", with the letters in
    // their stored order.
    Reply written = user.call_json(c.method, c.path, c.body(" invoice" + rlo + "fdp.exe" + lri + rlm + alm + pdi + " "));
    // Creating and updating answer with different success codes, so anything below 300 is
    // accepted.
    ASSERT_LT(written.status, 300) << c.what << ": " << written.body;
    const nlohmann::json data = written.json()["data"];
    // An upload session reports its name as file_name, the items and folders as name.
    EXPECT_EQ(data.contains("file_name") ? data["file_name"] : data["name"], "invoicefdp.exe") << c.what;

    // Without the two controls only a space is left, so the name counts as empty. Checking for
    // emptiness before dropping and trimming would let it through.
    Reply nothing_left = user.call_json(c.method, c.path, c.body(rlo + " " + pdi));
    EXPECT_EQ(nothing_left.status, 400) << c.what;
    EXPECT_EQ(nothing_left.json()["error"]["code"], "INVALID_NAME") << c.what;

    // Dropping them must not end the name early at a NUL, which is refused like any control.
    Reply hidden_nul = user.call_json(c.method, c.path, c.body("invoice" + rlo + std::string(1, '\0') + ".exe"));
    // The NUL is added as a one-character string because a literal converted to std::string would
    // end at it. A name cut off there would read "invoice" and be accepted, so a 400 shows that
    // the whole name was looked at.
    EXPECT_EQ(hidden_nul.status, 400) << c.what << ": " << hidden_nul.body;
  }
}

}  // namespace
}  // namespace velto::test
