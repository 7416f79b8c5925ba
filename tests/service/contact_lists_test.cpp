// The contact directory and the connection requests waiting for an answer (the People
// entry's count): shapes, order, search, paging, and that each profile sees only its own.

#include <gtest/gtest.h>

#include "list_callers.h"

namespace velto::test {
namespace {

// Reads contact and request lists from one service that is started and seeded once for the whole
// suite. Rows go only to Alice's first profile; Bob's first profile and Alice's second stay empty,
// and tests depend on that. data() fetches a list as a given caller and names() reduces rows to
// what a person would see, so that orders can be compared as plain lists. Since the tests share
// this state, a test that stored a row could break another one.
class ContactLists : public ::testing::Test {
 protected:
  // The accounts come before the seeding because the seeded rows carry Bob's user ids.
  static void SetUpTestSuite() {
    service = new ServiceProcess();
    alice = account_with_two_profiles(*service, "alice@example.com");
    bob = account_with_two_profiles(*service, "bob@example.com");
    // The gaps matter to the tests: one row has no name and is shown by its address, and Bob has
    // neither an address nor a last interaction. Creation times run Priya, zed, anna, Bob, an
    // order that differs from the one by name, so a sort that was ignored would show.
    seed(*service, "contacts", {{"contacts", {
        {{"display_name", "Priya Shah"}, {"primary_email", "priya@example.com"}, {"aliases", {"accountant"}},
         {"phones", {"+91 98765 43210"}}, {"source", "gmail"}, {"interaction_count", 7},
         {"velto_user_id", bob.first.user_id}, {"relationship", "connected"}, {"last_interaction", 3000},
         {"created_at", 1000}},
        {{"display_name", ""}, {"primary_email", "zed@example.com"}, {"last_interaction", 9000}, {"created_at", 2000}},
        {{"display_name", "anna"}, {"primary_email", "anna@example.com"}, {"source", "whatsapp"}, {"last_interaction", 1000}, {"created_at", 3000}},
        {{"display_name", "Bob"}, {"created_at", 4000}},
    }}}, alice.first);
    // The reply is kept because a later test compares a listed request with it whole. Times rise
    // in seeding order, so with the newest first requests[0] is the last one listed.
    requests = seed(*service, "contact-requests", {{"requests", {
        {{"from_user_id", bob.first.user_id}, {"display_name", "Bob"}, {"email", "bob@example.com"},
         {"note", "Hi, I'd like to connect."}, {"known_correspondent", true}, {"created_at", 1000}},
        {{"from_user_id", bob.second.user_id}, {"display_name", "Carol"}, {"email", "carol@example.com"}, {"created_at", 2000}},
        {{"from_user_id", bob.first.user_id}, {"display_name", "Dan"}, {"email", "dan@example.com"}, {"created_at", 3000}},
    }}}, alice.first);
  }
  static void TearDownTestSuite() { delete service; }
  static nlohmann::json data(const std::string& path, const Caller& who) {
    Reply reply = agent_get(*service, path, who);
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.body;
    return reply.json()["data"];
  }
  static std::vector<std::string> names(const nlohmann::json& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row["display_name"].get<std::string>().empty() ? row["primary_email"] : row["display_name"]);
    return out;
  }
  // Static because the suite's setup is static and gtest builds a new fixture object for each
  // test.
  static ServiceProcess* service;
  static TwoProfiles alice, bob;
  static nlohmann::json requests;
};
ServiceProcess* ContactLists::service = nullptr;
TwoProfiles ContactLists::alice, ContactLists::bob;
nlohmann::json ContactLists::requests;

// An empty list still has one page, not zero. Whole objects are compared, so an extra key fails
// too; the request list, unlike the directory, has no "page".
TEST_F(ContactLists, ANewProfileHasAnEmptyDirectoryAndNoRequests) {
  EXPECT_EQ(data("/contacts", bob.first),
            (nlohmann::json{{"contacts", nlohmann::json::array()}, {"total", 0}, {"page", 1}, {"total_pages", 1}}));
  EXPECT_EQ(data("/contacts/requests?page=1&per_page=100", bob.first),
            (nlohmann::json{{"items", nlohmann::json::array()}, {"total", 0}, {"total_pages", 1}}));
}

TEST_F(ContactLists, DirectoryOrdersSearchesAndPages) {
  const struct Case {
    // %25 is an encoded percent sign: it must be searched for literally and find nothing, where an
    // SQL LIKE wildcard would match all four rows. %20ZED%20 arrives with spaces around it and
    // must be trimmed and matched in any case.
    std::string query;
    // Missing values do not simply flip with the direction: Bob has no address and comes last by
    // e-mail in both orders. For page 2 of size 2, anna and Bob are skipped, leaving Priya and
    // zed.
    std::vector<std::string> expected;
  } cases[] = {
      {"", {"anna", "Bob", "Priya Shah", "zed@example.com"}},  // by shown name, any case
      {"?order=desc", {"zed@example.com", "Priya Shah", "Bob", "anna"}},
      {"?sort_by=email", {"anna", "Priya Shah", "zed@example.com", "Bob"}},  // no e-mail last
      {"?sort_by=email&order=desc", {"zed@example.com", "Priya Shah", "anna", "Bob"}},
      {"?sort_by=created_at&order=asc", {"Priya Shah", "zed@example.com", "anna", "Bob"}},
      {"?sort_by=last_interaction&order=desc", {"zed@example.com", "Priya Shah", "anna", "Bob"}},
      {"?search=accountant", {"Priya Shah"}},  // aliases count
      {"?search=%20ZED%20", {"zed@example.com"}},
      {"?query=priya&per_page=8", {"Priya Shah"}},  // the mention picker's form
      {"?search=%25", {}},
      {"?per_page=2&page=2", {"Priya Shah", "zed@example.com"}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(data("/contacts" + c.query, alice.first)["contacts"]), c.expected) << c.query;
  // Four rows at three per page make two pages; the total counts the rows on all pages, not those
  // returned.
  const nlohmann::json paged = data("/contacts?per_page=3&page=2", alice.first);
  EXPECT_EQ(paged["total"], 4);
  EXPECT_EQ(paged["page"], 2);
  EXPECT_EQ(paged["total_pages"], 2);
  EXPECT_EQ(data("/contacts?search=accountant", alice.first)["total"], 1) << "the total follows the search";
}

TEST_F(ContactLists, RowsComeBackInTheirShape) {
  const nlohmann::json priya = data("/contacts?search=priya", alice.first)["contacts"][0];
  EXPECT_EQ(priya["primary_email"], "priya@example.com");
  EXPECT_EQ(priya["phones"], nlohmann::json({"+91 98765 43210"}));
  // Never seeded, yet the key is present with null, so a reader can count on it being there.
  EXPECT_TRUE(priya["photo_url"].is_null());
  EXPECT_EQ(priya["aliases"], nlohmann::json({"accountant"}));
  EXPECT_EQ(priya["source"], "gmail");
  EXPECT_EQ(priya["interaction_count"], 7);
  EXPECT_EQ(priya["velto_user_id"], bob.first.user_id);
  EXPECT_EQ(priya["relationship"], "connected");
  // Seeded as 3000 milliseconds since the epoch, returned as UTC text: three seconds past
  // midnight.
  EXPECT_EQ(priya["last_interaction"], "1970-01-01T00:00:03.000Z");
  EXPECT_EQ(priya["created_at"], "1970-01-01T00:00:01.000Z");
  const nlohmann::json bob_row = data("/contacts?search=bob", alice.first)["contacts"][0];
  EXPECT_TRUE(bob_row["primary_email"].is_null());
  EXPECT_EQ(bob_row["relationship"], "not_on_velto") << "without an account the default is not on Velto";

  // Three requests at two per page: Dan (3000) and Carol (2000) fill page one, and Bob (1000) is
  // alone on page two.
  const nlohmann::json page = data("/contacts/requests?page=1&per_page=2", alice.first);
  EXPECT_EQ(page["total"], 3);
  EXPECT_EQ(page["total_pages"], 2);
  ASSERT_EQ(page["items"].size(), 2u);
  EXPECT_EQ(page["items"][0]["display_name"], "Dan") << "newest first";
  EXPECT_EQ(page["items"][1]["display_name"], "Carol");
  const nlohmann::json oldest = data("/contacts/requests?page=2&per_page=2", alice.first)["items"][0];
  EXPECT_EQ(oldest, requests[0]);
  EXPECT_EQ(oldest["from_user_id"], bob.first.user_id);
  EXPECT_EQ(oldest["email"], "bob@example.com");
  EXPECT_EQ(oldest["note"], "Hi, I'd like to connect.");
  EXPECT_EQ(oldest["known_correspondent"], true);
  EXPECT_TRUE(oldest["photo_url"].is_null());
}

TEST_F(ContactLists, OtherAccountsAndProfilesSeeNoneOfIt) {
  // Both are near misses. Bob's first profile sent two of the requests and is linked from Priya's
  // row; Alice's second profile belongs to the same account. Neither link may give a view of the
  // rows.
  for (const Caller& other : {bob.first, alice.second}) {
    EXPECT_EQ(data("/contacts", other)["total"], 0);
    EXPECT_EQ(data("/contacts/requests", other)["total"], 0);
  }
}

TEST_F(ContactLists, NeedsATokenAndRefusesBadQueryValues) {
  // Each path is tried with no header at all and with a made-up token. Both must give 401.
  for (const char* path : {"/contacts", "/contacts/requests?page=1&per_page=100"})
    for (const auto& headers : {std::map<std::string, std::string>{}, bearer("not-a-token")})
      EXPECT_EQ(get(service->api() + "/v1/agent" + path, headers).status, 401) << path;
  // Out-of-range numbers such as page 0 are refused, not moved to the nearest valid page.
  const char* bad[] = {"/contacts?sort_by=phone", "/contacts?order=sideways", "/contacts?page=0", "/contacts?per_page=x",
                       "/contacts/requests?page=-1", "/contacts/requests?per_page=0"};
  for (const char* path : bad) {
    Reply reply = agent_get(*service, path, alice.first);
    EXPECT_EQ(reply.status, 400) << path << ": " << reply.body;
    EXPECT_FALSE(reply.json()["error"]["message"].get<std::string>().empty()) << path;
  }
  // Lacks the email, so the whole seeding must fail. It targets Alice's second profile, whose
  // lists other tests need empty; the total below proves that nothing was stored.
  Reply missing_email = post_json(service->api() + "/dev/seed/contact-requests",
                                  {{"requests", {{{"from_user_id", bob.first.user_id}}}}}, bearer(alice.second.token));
  EXPECT_EQ(missing_email.status, 400);
  EXPECT_EQ(data("/contacts/requests", alice.second)["total"], 0);
}

}  // namespace
}  // namespace velto::test
