// Folders: the tree with positions, moves (never under one's own descendant), placement of
// items, and deletion with its counts.

#include <gtest/gtest.h>

#include "vault_fixture.h"

namespace velto::test {
namespace {

// Builds small folder trees over HTTP and checks positions, moves, deletion and paging against
// numbers that can be counted by hand. The helpers create a folder or a filed note and return its
// id, while all_folders and find read the tree back from the service. A null parent or folder id
// stands for the top level or for no folder. Each test starts its own service and account, so
// positions and totals start from nothing.
std::string folder(const VaultUser& user, const std::string& name, const nlohmann::json& parent = nullptr) {
  Reply made = user.call_json("POST", "/v1/data/folders", {{"name", name}, {"parent_id", parent}});
  EXPECT_EQ(made.status, 201) << made.body;
  return made.json()["data"]["id"];
}

// Takes two requests: the note is created first and then filed through the placement route, since
// the create request carries no folder. A null folder_id leaves the note in no folder.
std::string note_in(const VaultUser& user, const std::string& name, const nlohmann::json& folder_id) {
  Reply made = user.call_json("POST", "/v1/vault/items", {{"name", name}, {"kind", "note"}, {"payload", {104, 105}}});
  const std::string id = made.json()["data"]["id"];
  Reply placed = user.call_json("PUT", "/v1/data/resources/vault_item/" + id + "/placement", {{"folder_id", folder_id}});
  EXPECT_EQ(placed.status, 200) << placed.body;
  return id;
}

// Reads a single page of up to 100 folders, so a test that made more would not see them all.
nlohmann::json all_folders(const VaultUser& user) {
  return user.get("/v1/data/folders?per_page=100&sort_by=position&order=asc&page=1").json()["data"]["items"];
}

nlohmann::json find(const nlohmann::json& folders, const std::string& id) {
  for (const auto& f : folders)
    if (f["id"] == id) return f;
  // A JSON null lets the caller still index the result; a missing folder then has a null position,
  // and comparing it with a number fails the test instead of throwing.
  return nullptr;
}

TEST(VaultFolders, SiblingsGetPositionsInOrderAndMovesGoLast) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "tree@example.com");
  // Positions follow the order of creation, and the declarators on one line are initialised from
  // left to right, so Work comes before Home.
  const std::string work = folder(user, "Work"), home = folder(user, "Home");
  const std::string clients = folder(user, "Clients", work), tax = folder(user, "Tax", work);
  // Positions count separately under each parent: Work and Home get 0 and 1 at the top, and
  // Clients and Tax get 0 and 1 again under Work. This copy is taken before the moves below change
  // the tree.
  const nlohmann::json folders = all_folders(user);
  EXPECT_EQ(find(folders, work)["position"], 0);
  EXPECT_EQ(find(folders, home)["position"], 1);
  EXPECT_EQ(find(folders, clients)["position"], 0);
  EXPECT_EQ(find(folders, tax)["position"], 1);
  EXPECT_EQ(find(folders, tax)["parent_id"], work);

  Reply moved = user.call_json("PUT", "/v1/data/folders/" + home + "/parent", {{"parent_id", work}});
  ASSERT_EQ(moved.status, 200) << moved.body;
  EXPECT_EQ(moved.json()["data"]["parent_id"], work);
  // Work already holds Clients at 0 and Tax at 1, so Home is placed after them at 2.
  EXPECT_EQ(moved.json()["data"]["position"], 2);
  Reply top = user.call_json("PUT", "/v1/data/folders/" + tax + "/parent", {{"parent_id", nullptr}});
  EXPECT_TRUE(top.json()["data"]["parent_id"].is_null());

  Reply renamed = user.call_json("PUT", "/v1/data/folders/" + clients, {{"name", "Customers"}});
  EXPECT_EQ(renamed.json()["data"]["name"], "Customers");
}

TEST(VaultFolders, AFolderCannotMoveIntoItselfOrItsDescendants) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "cycle@example.com");
  const std::string a = folder(user, "A");
  const std::string b = folder(user, "B", a);
  const std::string c = folder(user, "C", b);
  // A, B and C form a chain, so the targets cover the folder itself, its child and its grandchild.
  // The last one is caught only by a check that follows the parents further than one step.
  for (const std::string& target : {a, b, c}) {
    Reply refused = user.call_json("PUT", "/v1/data/folders/" + a + "/parent", {{"parent_id", target}});
    EXPECT_EQ(refused.status, 400) << target;
    EXPECT_EQ(refused.json()["error"]["code"], "FOLDER_CYCLE");
  }
  EXPECT_TRUE(find(all_folders(user), a)["parent_id"].is_null());
}

TEST(VaultFolders, DeleteTakesTheSubtreeAndItsItemsAndCountsThem) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "prune@example.com");
  const std::string top = folder(user, "Top");
  const std::string mid = folder(user, "Mid", top);
  // Leaf stays empty, and so shows that a folder without items is still counted and removed.
  folder(user, "Leaf", mid);
  const std::string keep = folder(user, "Keep");
  note_in(user, "one", top);
  note_in(user, "two", mid);
  note_in(user, "three", mid);
  const std::string kept_item = note_in(user, "kept", keep);
  const std::string loose = note_in(user, "loose", nullptr);

  Reply deleted = user.call("DELETE", "/v1/data/folders/" + top);
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  // The subtree is Top, Mid and Leaf, which makes 3 folders, and it holds "one", "two" and
  // "three", which makes 3 items. What remains is the folder Keep and the 2 items "kept" and
  // "loose".
  EXPECT_EQ(deleted.json()["data"]["deleted_folders"], 3);
  EXPECT_EQ(deleted.json()["data"]["deleted_items"], 3);
  EXPECT_EQ(all_folders(user).size(), 1u);
  EXPECT_EQ(user.get("/v1/vault/items").json()["data"]["total"], 2);
  EXPECT_EQ(user.get("/v1/vault/items/" + kept_item).json()["data"]["folder_id"], keep);
  EXPECT_TRUE(user.get("/v1/vault/items/" + loose).json()["data"]["folder_id"].is_null());
}

TEST(VaultFolders, PagesOfFoldersEndAtTotalPages) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "pages@example.com");
  for (int i = 0; i < 5; ++i) folder(user, "F" + std::to_string(i));
  Reply page = user.get("/v1/data/folders?per_page=2&page=3&sort_by=position&order=asc");
  // Five folders at two per page fill pages of 2, 2 and 1, so the last page is page 3 and holds
  // only F4, the folder made last.
  EXPECT_EQ(page.json()["data"]["total_pages"], 3);
  ASSERT_EQ(page.json()["data"]["items"].size(), 1u);
  EXPECT_EQ(page.json()["data"]["items"][0]["name"], "F4");
}

}  // namespace
}  // namespace velto::test
