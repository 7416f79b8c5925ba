// Sharing: single items to another account or another own profile, "Shared with me",
// grants with static and dynamic scopes and their propagation jobs, and isolation.

#include <gtest/gtest.h>

#include <glib.h>

#include "vault_fixture.h"

namespace velto::test {
namespace {

std::string note(const VaultUser& user, const std::string& name, const std::string& text) {
  // The payload travels as an array of byte values: "Hi" becomes [72, 105]. Going through unsigned
  // char keeps bytes above 127 from turning negative.
  nlohmann::json bytes = nlohmann::json::array();
  for (unsigned char c : text) bytes.push_back(static_cast<int>(c));
  Reply made = user.call_json("POST", "/v1/vault/items", {{"name", name}, {"kind", "note"}, {"payload", bytes}});
  // ASSERT_EQ cannot be used in a function that returns a value, so a refused create is recorded
  // here and the helper runs on.
  EXPECT_EQ(made.status, 201) << made.body;
  return made.json()["data"]["id"];
}

std::string decoded(const nlohmann::json& base64) {
  gsize size = 0;
  guchar* bytes = g_base64_decode(base64.get<std::string>().c_str(), &size);
  // The decoded length is passed explicitly, so zero bytes inside the data do not cut the string
  // short. The buffer belongs to the caller and is released with g_free after the copy.
  std::string out(reinterpret_cast<char*>(bytes), size);
  g_free(bytes);
  return out;
}

std::string resolve(const VaultUser& user, const std::string& email) {
  Reply reply = post_json(user.service->api() + "/api/auth/users/resolve", {{"email", email}},
                          bearer(user.account.session_token));
  // Every status other than 200 gives an empty string, so callers compare the result with a known
  // user id instead of checking a status.
  return reply.status == 200 ? reply.json()["user_id"].get<std::string>() : "";
}

TEST(VaultShares, AnItemSharedWithAnotherAccountIsReadThere) {
  ServiceProcess service;
  VaultUser alice = vault_user(service, "alice@example.com");
  VaultUser bob = vault_user(service, "bob@example.com");
  const std::string item = note(alice, "Plan", "Meet at noon");
  // Bob registered in lower case without spaces; the padded, partly upper-case form has to lead to
  // the same account.
  const std::string bob_id = resolve(alice, "  BOB@example.com ");
  ASSERT_EQ(bob_id, bob.account.user_id);

  Reply shared = alice.call_json("POST", "/v1/vault/items/" + item + "/shares", {{"shared_with", bob_id}});
  ASSERT_EQ(shared.status, 201) << shared.body;
  const std::string share_id = shared.json()["data"]["id"];
  EXPECT_EQ(shared.json()["data"]["shared_with"], bob_id);
  // The request named no profile, so the share is for the account as a whole and the field stays
  // null.
  EXPECT_TRUE(shared.json()["data"]["recipient_profile_id"].is_null());
  EXPECT_EQ(alice.get("/v1/vault/items/" + item + "/shares").json()["data"].size(), 1u);

  const nlohmann::json received = bob.get("/v1/vault/shared-with-me").json()["data"];
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["item_id"], item);
  EXPECT_EQ(received[0]["shared_by"], alice.account.user_id);
  EXPECT_EQ(received[0]["shared_by_email"], "alice@example.com");
  // The recipient reads through the share id, not the item id; the same address is tried again
  // after the revocation below.
  Reply read = bob.get("/v1/vault/shared-with-me/" + share_id + "/item");
  ASSERT_EQ(read.status, 200) << read.body;
  EXPECT_EQ(read.json()["data"]["item"]["name"], "Plan");
  EXPECT_EQ(decoded(read.json()["data"]["item"]["payload"]), "Meet at noon");
  EXPECT_EQ(read.json()["data"]["share"]["shared_by_email"], "alice@example.com");

  // The share reads, it does not own: bob still cannot reach the item directly.
  EXPECT_EQ(bob.get("/v1/vault/items/" + item).status, 404);
  // The list holds shares received, so the one Alice gave must not show up on her own side.
  EXPECT_EQ(alice.get("/v1/vault/shared-with-me").json()["data"].size(), 0u);

  // Deleting the share has to cut off access at once: the address that answered 200 before now
  // answers 404.
  EXPECT_EQ(alice.call("DELETE", "/v1/vault/items/" + item + "/shares/" + share_id).status, 204);
  EXPECT_EQ(bob.get("/v1/vault/shared-with-me/" + share_id + "/item").status, 404);
}

TEST(VaultShares, SharingIntoAnotherOwnProfileReachesOnlyThatProfile) {
  ServiceProcess service;
  VaultUser first = vault_user(service, "profiles@example.com");
  // Both extra profiles belong to the same account as first, so the user id alone cannot tell the
  // three apart.
  VaultUser second = other_profile(first, "Work");
  VaultUser third = other_profile(first, "Side");
  const std::string second_profile = second.get("/v1/me").json()["data"]["profile_id"];
  const std::string item = note(first, "Recipe", "Flour");

  // The recipient is the sharer's own account; only recipient_profile_id says which profile is
  // meant. The three lists below then check the target, an uninvolved profile and the sharer.
  Reply shared = first.call_json("POST", "/v1/vault/items/" + item + "/shares",
                                 {{"shared_with", first.account.user_id}, {"recipient_profile_id", second_profile}});
  ASSERT_EQ(shared.status, 201) << shared.body;
  EXPECT_EQ(second.get("/v1/vault/shared-with-me").json()["data"].size(), 1u);
  EXPECT_EQ(third.get("/v1/vault/shared-with-me").json()["data"].size(), 0u);
  EXPECT_EQ(first.get("/v1/vault/shared-with-me").json()["data"].size(), 0u);

  // Revoking names the profile; the wrong one finds nothing.
  const std::string share_id = shared.json()["data"]["id"];
  // The wrong profile is tried first. The 204 that follows also shows that the failed attempt left
  // the share in place.
  EXPECT_EQ(first.call("DELETE", "/v1/vault/items/" + item + "/shares/" + share_id + "?recipient_profile_id=nope").status,
            404);
  EXPECT_EQ(first.call("DELETE", "/v1/vault/items/" + item + "/shares/" + share_id +
                                     "?recipient_profile_id=" + second_profile)
                .status,
            204);
}

TEST(VaultShares, ItemsAndUploadsOfOtherProfilesAndAccountsAreNotFound) {
  ServiceProcess service;
  VaultUser owner = vault_user(service, "isolated@example.com");
  VaultUser same_user_other_profile = other_profile(owner, "Other");
  VaultUser stranger = vault_user(service, "stranger@example.com");
  const std::string item = note(owner, "Mine", "private");
  // The session is left open without its chunk, so an intruder's chunk 0 would fit if ownership
  // were not checked.
  Reply session = owner.call_json("POST", "/v1/vault/uploads", upload_request("x.bin", "abc", 65536));
  const std::string upload = session.json()["data"]["id"];
  const std::string folder = owner.call_json("POST", "/v1/data/folders", {{"name", "F"}}).json()["data"]["id"];

  // Two kinds of outsider run through the same requests: another profile of the same account, and
  // a different account. Pointers avoid copying the users into the list.
  for (const VaultUser* intruder : {&same_user_other_profile, &stranger}) {
    EXPECT_EQ(intruder->get("/v1/vault/items/" + item).status, 404);
    EXPECT_EQ(intruder->get("/v1/vault/items/" + item + "/content").status, 404);
    EXPECT_EQ(intruder->call("DELETE", "/v1/vault/items/" + item).status, 404);
    EXPECT_EQ(intruder->get("/v1/vault/uploads/" + upload).status, 404);
    // Index and body are exactly what the session expects, which leaves the sender as the reason
    // for the refusal.
    EXPECT_EQ(intruder->call("POST", "/v1/vault/uploads/" + upload + "/chunks/0", "abc", false).status, 404);
    EXPECT_EQ(intruder->call("DELETE", "/v1/vault/uploads/" + upload).status, 404);
    EXPECT_EQ(intruder->call_json("PUT", "/v1/data/folders/" + folder, {{"name", "Taken"}}).status, 404);
    // An intruder tries to share the owner's item with themselves, which would otherwise be a way
    // around the direct read.
    EXPECT_EQ(intruder->call_json("POST", "/v1/vault/items/" + item + "/shares",
                                  {{"shared_with", intruder->account.user_id}})
                  .status,
              404);
    EXPECT_EQ(intruder->get("/v1/vault/items").json()["data"]["total"], 0);
  }
  // The intruders' delete requests answered 404; these two reads confirm that they also changed
  // nothing.
  EXPECT_EQ(owner.get("/v1/vault/items/" + item).status, 200);
  EXPECT_EQ(owner.get("/v1/vault/uploads/" + upload).json()["data"]["status"], "pending");
}

TEST(VaultShares, AnUnknownEmailDoesNotResolve) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "resolver@example.com");
  Reply reply = post_json(service.api() + "/api/auth/users/resolve", {{"email", "nobody@example.com"}},
                          bearer(user.account.session_token));
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.json()["message"], "No Velto account found for that email.");
  // Without the bearer header even a registered address gives 401, so nobody can probe for
  // accounts without signing in.
  EXPECT_EQ(post_json(service.api() + "/api/auth/users/resolve", {{"email", "resolver@example.com"}}).status, 401);
}

// What a test needs after creating a grant: its id, and the resources the service reported as
// matching at that moment.
struct GrantSetup {
  std::string grant_id;
  nlohmann::json matches;
};

GrantSetup grant(const VaultUser& owner, const std::string& recipient, const std::string& scope_type,
                 const nlohmann::json& rules) {
  Reply made = owner.call_json("POST", "/v1/data/grants",
                               {{"recipient_id", recipient}, {"scope_type", scope_type}, {"scope_rules", rules}});
  EXPECT_EQ(made.status, 201) << made.body;
  GrantSetup setup{made.json()["data"]["grant"]["id"], made.json()["data"]["matches"]};
  // Creating the grant reports the matches; each one is then attached to it with a request of its
  // own. An empty match list simply sends nothing.
  for (const auto& match : setup.matches)
    EXPECT_EQ(owner.call_json("POST", "/v1/data/grants/" + setup.grant_id + "/resources",
                              {{"resource_type", "vault_item"}, {"resource_id", match["resource_id"]}})
                  .status,
              201);
  return setup;
}

std::vector<std::string> received_names(const VaultUser& user) {
  std::vector<std::string> out;
  // The parsed reply is kept in a named variable because a loop over part of a temporary would
  // read freed memory.
  const nlohmann::json rows = user.get("/v1/data/grants/received").json();
  for (const auto& row : rows["data"]) out.push_back(row["item_name"]);
  // Sorting makes the comparison independent of the order in which the service lists the rows.
  std::sort(out.begin(), out.end());
  return out;
}

void complete_pending(const VaultUser& owner) {
  const nlohmann::json pending = owner.get("/v1/data/propagation/pending").json();
  // Each pending job is confirmed by its id with an empty body. A failing ASSERT_EQ leaves only
  // this helper, not the test that called it, so callers check the outcome themselves.
  for (const auto& job : pending["data"])
    ASSERT_EQ(owner.call_json("POST", "/v1/data/propagation/" + job["id"].get<std::string>() + "/complete",
                              nlohmann::json::object())
                  .status,
              200);
}

TEST(VaultGrants, ADynamicGrantSharesLaterMatchesAndAStaticOneDoesNot) {
  ServiceProcess service;
  VaultUser owner = vault_user(service, "granter@example.com");
  VaultUser dyn = vault_user(service, "dynamic@example.com");
  VaultUser stat = vault_user(service, "static@example.com");
  // One note has "invoice" in its name and the other has not, so the rules below must find exactly
  // one.
  note(owner, "invoice-march", "100");
  note(owner, "holiday photos list", "beach");
  const nlohmann::json rules = {{"tags", {"invoice"}}, {"match", "any"}, {"categories", nlohmann::json::array()}};

  // The preview takes the same tag and match mode as query parameters and is asked before any
  // grant exists.
  Reply preview = owner.get("/v1/data/grants/preview?match=any&tags=invoice");
  ASSERT_EQ(preview.json()["data"].size(), 1u);
  // Both grants use identical rules over identical notes and differ only in scope type, so any
  // later difference between the recipients comes from that.
  GrantSetup dynamic = grant(owner, dyn.account.user_id, "dynamic", rules);
  GrantSetup fixed = grant(owner, stat.account.user_id, "static", rules);
  ASSERT_EQ(dynamic.matches.size(), 1u);
  EXPECT_EQ(dynamic.matches[0]["resource_type"], "vault_item");

  const std::string later = note(owner, "invoice-april", "200");
  note(owner, "shopping", "milk");  // matches nothing
  const nlohmann::json pending = owner.get("/v1/data/propagation/pending").json()["data"];
  // Two grants have matching rules and two notes were added, yet one job is expected: the dynamic
  // grant with invoice-april. The static grant and the shopping note contribute none.
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0]["resource_id"], later);
  EXPECT_EQ(pending[0]["resource_type"], "vault_item");
  // The job is completed before the recipients' lists are read, and the queue has to be empty
  // afterwards.
  complete_pending(owner);
  EXPECT_EQ(owner.get("/v1/data/propagation/pending").json()["data"].size(), 0u);

  EXPECT_EQ(received_names(dyn), (std::vector<std::string>{"invoice-april", "invoice-march"}));
  EXPECT_EQ(received_names(stat), (std::vector<std::string>{"invoice-march"}));

  // Which of the two invoices comes first is left open, so the checks below hold for either: same
  // sharer, same category, same kind, and a payload that is merely not empty.
  const nlohmann::json row = dyn.get("/v1/data/grants/received").json()["data"][0];
  EXPECT_EQ(row["share"]["shared_by_email"], "granter@example.com");
  EXPECT_EQ(row["category"], "financial");
  Reply item = dyn.get("/v1/data/grants/received/" + row["share"]["id"].get<std::string>() + "/item");
  ASSERT_EQ(item.status, 200) << item.body;
  EXPECT_EQ(item.json()["data"]["item"]["kind"], "note");
  EXPECT_FALSE(decoded(item.json()["data"]["item"]["payload"]).empty());
  // The share id is real but belongs to the other recipient, so knowing it must not be enough to
  // read the item.
  EXPECT_EQ(stat.get("/v1/data/grants/received/" + row["share"]["id"].get<std::string>() + "/item").status, 404);
}

TEST(VaultGrants, AFolderScopeFollowsPlacement) {
  ServiceProcess service;
  VaultUser owner = vault_user(service, "folders-grant@example.com");
  VaultUser friend_ = vault_user(service, "friend@example.com");
  const std::string folder = owner.call_json("POST", "/v1/data/folders", {{"name", "Shared"}}).json()["data"]["id"];
  // The folder is still empty when the grant is made, so whatever arrives later has to come
  // through propagation.
  grant(owner, friend_.account.user_id, "dynamic", {{"folder_ids", {folder}}, {"match", "any"}});
  const std::string item = note(owner, "moved later", "x");
  // A note outside the folder creates no job. This makes the placement below the step that
  // triggers one.
  EXPECT_EQ(owner.get("/v1/data/propagation/pending").json()["data"].size(), 0u);
  owner.call_json("PUT", "/v1/data/resources/vault_item/" + item + "/placement", {{"folder_id", folder}});
  // With no pending job this call would pass without doing anything; the name check after it is
  // what proves that the placement was noticed.
  complete_pending(owner);
  EXPECT_EQ(received_names(friend_), (std::vector<std::string>{"moved later"}));
}

}  // namespace
}  // namespace velto::test
