// Profiles: the default one, create, switch (the access token follows), rename, onboarding,
// and that nobody reaches another account's profile.

#include <gtest/gtest.h>

#include "test_accounts.h"

namespace velto::test {
namespace {

// One service and two accounts serve the whole suite, so a profile made by one test is still there
// for the other. The tests keep apart by who writes: the first changes only the owner's profiles,
// the second sends its writes as the stranger.
class Profiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The accounts are made against this process, so it has to exist first.
    service = new ServiceProcess();
    owner = verified_account(*service, "owner@example.com");
    stranger = verified_account(*service, "stranger@example.com");
  }
  static void TearDownTestSuite() { delete service; }
  static std::string api(const std::string& path) { return service->api() + path; }
  // A null body goes out as an empty string, not as the JSON text null, while the JSON content
  // type is sent either way.
  static Reply call(const std::string& method, const std::string& path, const Account& who, const nlohmann::json& body = nullptr) {
    return send(method, api(path), body.is_null() ? "" : body.dump(),
                {{"Authorization", "Bearer " + who.session_token}, {"Content-Type", "application/json"}});
  }
  static ServiceProcess* service;
  static Account owner, stranger;
};
ServiceProcess* Profiles::service = nullptr;
Account Profiles::owner, Profiles::stranger;

TEST_F(Profiles, DefaultCreateSwitchRenameAndOnboard) {
  Reply listed = call("GET", "/api/auth/profiles", owner);
  ASSERT_EQ(listed.status, 200);
  // An ASSERT, since the next lines index the first profile. The count of one holds whichever test
  // runs first, because the other one creates nothing for the owner.
  ASSERT_EQ(listed.json()["profiles"].size(), 1u);
  const nlohmann::json personal = listed.json()["profiles"][0];
  EXPECT_EQ(personal["isDefault"], true);
  EXPECT_TRUE(personal["onboardingCompletedAt"].is_null());
  EXPECT_EQ(listed.json()["activeProfileId"], personal["id"]);

  // The spaces round the name are part of the case: "  Work " must come back as "Work".
  Reply created = call("POST", "/api/auth/profiles", owner, {{"name", "  Work "}});
  ASSERT_EQ(created.status, 200) << created.body;
  const std::string work = created.json()["profile"]["id"];
  EXPECT_EQ(created.json()["profile"]["name"], "Work");
  EXPECT_EQ(created.json()["profile"]["isDefault"], false);

  Reply switched = call("POST", "/api/auth/profiles/switch", owner, {{"profileId", work}});
  ASSERT_EQ(switched.status, 200) << switched.body;
  EXPECT_EQ(switched.json()["profile"]["id"], work);
  EXPECT_EQ(call("GET", "/api/auth/profiles", owner).json()["activeProfileId"], work);
  // The claim is about tokens issued after the switch, so this one is fetched here and not
  // earlier.
  Reply me = get(api("/v1/me"), bearer(vault_token(*service, owner.session_token)));
  EXPECT_EQ(me.json()["data"]["profile_id"], work) << "a new access token names the switched profile";

  Reply renamed = call("PATCH", "/api/auth/profiles/" + work, owner, {{"name", "Office"}});
  ASSERT_EQ(renamed.status, 200);
  EXPECT_EQ(renamed.json()["profile"]["name"], "Office");

  Reply onboarded = call("POST", "/api/auth/profiles/" + work + "/onboarded", owner);
  ASSERT_EQ(onboarded.status, 200);
  // Kept to compare with the second call's answer; the string check rules out two nulls comparing
  // equal.
  const auto completed_at = onboarded.json()["profile"]["onboardingCompletedAt"];
  EXPECT_TRUE(completed_at.is_string());
  EXPECT_EQ(call("POST", "/api/auth/profiles/" + work + "/onboarded", owner).json()["profile"]["onboardingCompletedAt"],
            completed_at) << "finishing twice keeps the first time";

  nlohmann::json after = call("GET", "/api/auth/profiles", owner).json();
  ASSERT_EQ(after["profiles"].size(), 2u);
  EXPECT_EQ(after["profiles"][0]["id"], personal["id"]) << "the default profile stays first";
  EXPECT_EQ(after["profiles"][1]["name"], "Office");
}

TEST_F(Profiles, OtherAccountsProfilesAndBadIdsAreRefused) {
  // Index 0 is the owner's default profile whether or not the other test has added a second, as
  // the default is listed first.
  const std::string owners = call("GET", "/api/auth/profiles", owner).json()["profiles"][0]["id"];
  struct Case {
    const char* what;
    std::string method, path;
    nlohmann::json body;
    int status;
  } cases[] = {
      {"switch to a stranger's profile", "POST", "/api/auth/profiles/switch", {{"profileId", owners}}, 404},
      {"rename a stranger's profile", "PATCH", "/api/auth/profiles/" + owners, {{"name", "Mine now"}}, 404},
      {"onboard a stranger's profile", "POST", "/api/auth/profiles/" + owners + "/onboarded", nullptr, 404},
      {"unknown well-formed id", "PATCH", "/api/auth/profiles/01ARZ3NDEKTSV4RRFFQ69G5FAV", {{"name", "x"}}, 404},
      {"dot-dot id", "PATCH", "/api/auth/profiles/..%2Fusers", {{"name", "x"}}, 400},
      {"encoded slash", "PATCH", "/api/auth/profiles/a%2F..%2Fb", {{"name", "x"}}, 400},
      {"quote in id", "POST", "/api/auth/profiles/switch", {{"profileId", "x' OR '1'='1"}}, 400},
      {"id of the wrong type", "POST", "/api/auth/profiles/switch", {{"profileId", 7}}, 400},
      {"blank name", "POST", "/api/auth/profiles", {{"name", " "}}, 400},
      {"name too long", "POST", "/api/auth/profiles", {{"name", std::string(81, 'n')}}, 400},
  };
  // The stranger's session is valid in each case, so a refusal comes from the id or the name and
  // not from being signed out. Another account's profile gets the same 404 as an unknown id, so
  // the status does not tell that it exists; malformed ids and names get 400.
  for (const Case& c : cases) {
    Reply reply = call(c.method, c.path, stranger, c.body);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    EXPECT_EQ(reply.json()["success"], false) << c.what;
    EXPECT_TRUE(reply.json()["error"]["message"].is_string()) << c.what;
  }
  // Read back as the owner, since the stranger's replies alone would not show whether the "Mine
  // now" rename had taken effect.
  EXPECT_EQ(call("GET", "/api/auth/profiles", owner).json()["profiles"][0]["name"], "Personal") << "nothing changed";
  EXPECT_EQ(get(api("/api/auth/profiles")).status, 401) << "signed out";
}

}  // namespace
}  // namespace velto::test
