// Two accounts connecting for real: a request by address, accepted, declined or blocked; an
// invitation mailed to someone without an account and accepted after they sign up; the
// directory's own additions, edits and removals; and every refusal leaving things as they were.

#include <gtest/gtest.h>

#include "list_callers.h"

namespace velto::test {
namespace {

using nlohmann::json;

// Drives the contact routes of a running service as several signed-in people and reads the outcome
// back through their own eyes. Callers come from person(), requests and answers go out through
// act(), directory rows change through directory(), and list() and row_for() show what a caller
// now sees. A connection has two sides, so after a step the tests look at both accounts. Steps
// within a test build on each other: a request has to be waiting before it can be accepted,
// declined or blocked.
class ContactConnections : public ::testing::Test {
 protected:
  void SetUp() override { service = std::make_unique<ServiceProcess>(); }

  // Takes two steps: the account's session token is handed to vault_token(), and the token that
  // returns is the one act() and directory() send as bearer. The user id is kept beside it because
  // accept, decline and block name the asker by id.
  Caller person(const std::string& email) {
    const Account account = verified_account(*service, email);
    return {account.user_id, vault_token(*service, account.session_token)};
  }
  // The path is a suffix: "" sends a connection request, "/accept" or "/invite" picks another
  // action. The reply comes back unchecked so that refusals can be tested with the same helper.
  Reply act(const std::string& path, const json& body, const Caller& who) {
    return post_json(service->api() + "/api/agent/contacts" + path, body, bearer(who.token));
  }
  // Takes the method as text, so one helper covers POST, PATCH and DELETE. The body goes out as
  // raw text through send(), hence the content type added by hand; a DELETE passes json::object()
  // and sends "{}".
  Reply directory(const std::string& method, const std::string& path, const json& body, const Caller& who) {
    auto headers = bearer(who.token);
    headers.emplace("Content-Type", "application/json");
    return send(method, service->api() + "/v1/agent/contacts" + path, body.dump(), headers);
  }
  json list(const std::string& path, const Caller& who) {
    // Checked with EXPECT because gtest's ASSERT cannot be used in a function that returns a
    // value. After a failed status the body is still parsed below.
    Reply reply = agent_get(*service, "/contacts" + path, who);
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.body;
    return reply.json()["data"];
  }
  // The caller's directory row for an address, or null.
  json row_for(const std::string& email, const Caller& who) {
    // Reads a single page of 100 rows and compares addresses exactly, so callers pass the
    // lower-case form even where the test typed capitals.
    const json rows = list("?per_page=100", who)["contacts"];
    for (const json& row : rows)
      if (row["primary_email"] == email) return row;
    // Becomes a JSON null. Indexing the returned temporary by key gives null again, so a missing
    // row shows up as a failed comparison in the tests that chain ["relationship"].
    return nullptr;
  }
  // The service log is fetched only on failure, since gtest evaluates the streamed message only
  // then.
  void expect_ok(const Reply& reply) { EXPECT_EQ(reply.status, 200) << reply.body << service->log(); }

  std::unique_ptr<ServiceProcess> service;
};

TEST_F(ContactConnections, ARequestAcceptedConnectsBothSides) {
  const Caller ann = person("ann@example.com"), ben = person("ben@example.com");
  // Capitals in the address must still find ben. The alias is for ann's own row and the note is
  // for ben, which the two reads below check separately.
  expect_ok(act("", {{"to", "BEN@example.com"}, {"alias", "accountant"}, {"note", "You are my accountant."}}, ann));

  const json waiting = list("/requests", ben)["items"];
  // ASSERT, because waiting[0] on an empty const array would be undefined behaviour.
  ASSERT_EQ(waiting.size(), 1u) << waiting;
  EXPECT_EQ(waiting[0]["from_user_id"], ann.user_id);
  EXPECT_EQ(waiting[0]["email"], "ann@example.com");
  EXPECT_EQ(waiting[0]["note"], "You are my accountant.");
  // Sending the request is enough to put ben in ann's directory: the row exists, with alias and
  // account id, before he answers.
  const json sent = row_for("ben@example.com", ann);
  EXPECT_EQ(sent["relationship"], "request_sent");
  EXPECT_EQ(sent["aliases"], json::array({"accountant"}));
  EXPECT_EQ(sent["velto_user_id"], ben.user_id);

  // Asking twice leaves one request waiting.
  expect_ok(act("", {{"to", ben.user_id}}, ann));
  // The second request named ben by account id, the first by address; both must resolve to the
  // same person for the total to stay 1.
  EXPECT_EQ(list("/requests", ben)["total"], 1);

  // "from" is the person who asked, and the caller is the one answering.
  expect_ok(act("/accept", {{"from", ann.user_id}}, ben));
  EXPECT_EQ(list("/requests", ben)["total"], 0);
  EXPECT_EQ(row_for("ben@example.com", ann)["relationship"], "connected");
  EXPECT_EQ(row_for("ann@example.com", ben)["relationship"], "connected");
  EXPECT_EQ(list("/connected", ann)["contacts"][0]["velto_user_id"], ben.user_id);
  EXPECT_EQ(list("/connected", ben)["contacts"][0]["velto_user_id"], ann.user_id);

  // Removing the row ends the connection on the other side too.
  const std::string row_id = row_for("ben@example.com", ann)["id"];
  // The id was read beforehand because the row is gone afterwards. The two sides end differently:
  // ann's row disappears, while ben keeps his with the relationship set back to "none".
  expect_ok(directory("DELETE", "/" + row_id, json::object(), ann));
  EXPECT_TRUE(row_for("ben@example.com", ann).is_null());
  EXPECT_EQ(row_for("ann@example.com", ben)["relationship"], "none");
  EXPECT_EQ(list("/connected", ben)["total"], 0);
}

// Contrasts the two ways to say no. After a decline ann may ask again and gets 200; after a block
// the same request gets 403.
TEST_F(ContactConnections, DeclineIsQuietAndBlockStopsFurtherRequests) {
  const Caller ann = person("ann@example.com"), ben = person("ben@example.com");
  expect_ok(act("", {{"to", "ben@example.com"}}, ann));
  expect_ok(act("/decline", {{"from", ann.user_id}}, ben));
  EXPECT_EQ(list("/requests", ben)["total"], 0);
  EXPECT_EQ(row_for("ben@example.com", ann)["relationship"], "request_sent") << "the asker is not told";

  // Needed for the block that follows: blocking answers a waiting request, and without one it is a
  // 404, as the table in the next test has it. The 200 also shows that a decline does not bar a
  // new request.
  expect_ok(act("", {{"to", "ben@example.com"}}, ann));
  expect_ok(act("/block", {{"from", ann.user_id}}, ben));
  EXPECT_EQ(list("/requests", ben)["total"], 0);
  EXPECT_TRUE(row_for("ann@example.com", ben).is_null()) << "blocked people are not listed";
  Reply again = act("", {{"to", "ben@example.com"}, {"note", "Please?"}}, ann);
  EXPECT_EQ(again.status, 403) << again.body;
  // The 403 alone would not prove that nothing was stored, so ben's list is read once more.
  EXPECT_EQ(list("/requests", ben)["total"], 0);
}

TEST_F(ContactConnections, RefusalsSayWhyAndChangeNothing) {
  const Caller ann = person("ann@example.com"), ben = person("ben@example.com");
  // Ann and ben are connected first, which the "connected already" case needs. It also means no
  // request is waiting for ann, so her accept and block of ben find none.
  expect_ok(act("", {{"to", "ben@example.com"}}, ann));
  expect_ok(act("/accept", {{"from", ann.user_id}}, ben));
  // Whole lists are kept, so a change to any field, to the order or to the totals would break the
  // comparison at the end.
  const json ann_before = list("?per_page=100", ann), ben_before = list("?per_page=100", ben);

  const struct Case {
    const char* what;
    std::string path;
    json body;
    int status;
    // A fragment searched for anywhere in the body, so the wording around it is free to change.
    const char* message;
  } cases[] = {
      {"to oneself", "", {{"to", "ann@example.com"}}, 400, "yourself"},
      {"to an address without an account", "", {{"to", "nobody@example.com"}}, 404, "No one on Velto"},
      {"to someone connected already", "", {{"to", "ben@example.com"}}, 409, "already connected"},
      {"without anyone named", "", {{"note", "hi"}}, 400, "Say who"},
      {"with a note past 500 characters", "", {{"to", "x@example.com"}, {"note", std::string(10000, 'n')}}, 400, "500"},
      {"with a relationship past 60 characters", "", {{"to", "x@example.com"}, {"alias", std::string(61, 'a')}}, 400, "60"},
      {"with a note that is not text", "", {{"to", "x@example.com"}, {"note", 5}}, 400, "must be text"},
      {"accepting a request never sent", "/accept", {{"from", ben.user_id}}, 404, "no request"},
      {"declining a request never sent", "/decline", {{"from", "01JAAAAAAAAAAAAAAAAAAAAAAA"}}, 404, "no request"},
      {"blocking without a request", "/block", {{"from", ben.user_id}}, 404, "no request"},
      {"inviting a non-address", "/invite", {{"email", "not an address"}}, 400, "Enter a valid email address."},
      {"answering with something that is not an account id", "/accept", {{"from", "' OR 1=1 --"}}, 400, "not valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reply reply = act(c.path, c.body, ann);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_NE(reply.body.find(c.message), std::string::npos) << reply.body;
  }
  // Compared once after the whole table, so a failure here says that some case left a trace but
  // not which one.
  EXPECT_EQ(list("?per_page=100", ann), ann_before);
  EXPECT_EQ(list("?per_page=100", ben), ben_before);
}

TEST_F(ContactConnections, AnInviteConnectsThePersonOnceTheySignUp) {
  const Caller ann = person("ann@example.com");
  // Mixed case here and lower case in the next invite: "already_invited" shows that both spellings
  // count as one address.
  Reply sent = act("/invite", {{"email", "Newcomer@Example.com"}}, ann);
  expect_ok(sent);
  EXPECT_EQ(sent.json()["data"]["status"], "invited");
  EXPECT_EQ(act("/invite", {{"email", "newcomer@example.com"}}, ann).json()["data"]["status"], "already_invited");
  EXPECT_EQ(row_for("newcomer@example.com", ann)["relationship"], "not_on_velto");

  const std::string link = latest_mail(*service, "newcomer@example.com")["link"];
  // "invite=" is seven characters, so the token starts right after it and runs to the end of the
  // link. A parameter added behind it would end up in the token.
  const std::string token = link.substr(link.find("invite=") + 7);
  ASSERT_FALSE(token.empty()) << link;

  // Someone else who got hold of the link cannot use it.
  const Caller stranger = person("stranger@example.com");
  // Has to come before newcomer accepts: the refused attempt must not use up the token, which is
  // sent again below.
  EXPECT_EQ(act("/invite/accept", {{"token", token}}, stranger).status, 403);
  EXPECT_EQ(list("/connected", stranger)["total"], 0);

  const Caller newcomer = person("newcomer@example.com");
  Reply accepted = act("/invite/accept", {{"token", token}}, newcomer);
  expect_ok(accepted);
  // A list with one object holding the inviter's name; the innermost braces form the key and value
  // pair.
  EXPECT_EQ(accepted.json()["data"]["connected"], json::array({{{"name", "Test User"}}}));
  EXPECT_EQ(row_for("newcomer@example.com", ann)["relationship"], "connected");
  EXPECT_EQ(row_for("ann@example.com", newcomer)["relationship"], "connected");

  // A used token is a conflict (409), while one that never existed is not found (404), so the
  // service still recognises an invite after its use.
  EXPECT_EQ(act("/invite/accept", {{"token", token}}, newcomer).status, 409) << "an invite works once";
  EXPECT_EQ(act("/invite/accept", {{"token", "made-up"}}, newcomer).status, 404);
  // Inviting an address that has an account asks them to connect instead.
  EXPECT_EQ(act("/invite", {{"email", "stranger@example.com"}}, ann).json()["data"]["status"], "requested");
  // Stranger did sign up, so the invite turned into an ordinary request that waits for an answer.
  EXPECT_EQ(list("/requests", stranger)["total"], 1);
}

TEST_F(ContactConnections, OpenInvitesAreAcceptedWithoutAToken) {
  const Caller ann = person("ann@example.com");
  expect_ok(act("/invite", {{"email", "late@example.com"}}, ann));
  const Caller late = person("late@example.com");
  // Sent directly because act() would write a JSON body, at least "{}", and this call has none at
  // all. With no token given, late's address is what ties the account to the invite.
  Reply accepted = send("POST", service->api() + "/api/agent/contacts/invite/accept", "", bearer(late.token));
  expect_ok(accepted);
  EXPECT_EQ(accepted.json()["data"]["connected"].size(), 1u) << accepted.body;
  // Nothing is left to accept the second time.
  EXPECT_EQ(act("/invite/accept", json::object(), late).json()["data"]["connected"], json::array());
}

TEST_F(ContactConnections, TheDirectoryAddsEditsAndKeepsToItsOwner) {
  const Caller ann = person("ann@example.com"), ben = person("ben@example.com");
  Reply added = directory("POST", "", {{"email", "ben@example.com"}, {"name", "Ben"}}, ann);
  expect_ok(added);
  const std::string id = added.json()["data"]["id"];
  // Adding the same person again returns the existing row's id instead of an error or a second
  // row.
  EXPECT_EQ(directory("POST", "", {{"email", "BEN@example.com"}}, ann).json()["data"]["id"], id) << "one row per person";
  EXPECT_EQ(row_for("ben@example.com", ann)["relationship"], "none") << "on the service: Connect";
  expect_ok(directory("POST", "", {{"email", "pat@example.com"}}, ann));
  EXPECT_EQ(row_for("pat@example.com", ann)["relationship"], "not_on_velto");

  // Outer spaces are trimmed and empty aliases dropped, so three entries become two: "accountant"
  // and "Ben S". The inner space of "Ben S" stays.
  Reply edited = directory("PATCH", "/" + id, {{"name", "  Benjamin "}, {"aliases", {" accountant ", "", "Ben S"}}}, ann);
  expect_ok(edited);
  EXPECT_EQ(row_for("ben@example.com", ann)["display_name"], "Benjamin");
  EXPECT_EQ(row_for("ben@example.com", ann)["aliases"], json::array({"accountant", "Ben S"}));

  const struct Case {
    const char* what;
    std::string method;
    json body;
    // A reference to ann or ben above, which both outlive the table.
    const Caller& who;
    int status;
  } cases[] = {
      {"a name of 10,000 characters", "PATCH", {{"name", std::string(10000, 'x')}}, ann, 400},
      {"aliases that are not a list", "PATCH", {{"aliases", "accountant"}}, ann, 400},
      {"an alias that is not text", "PATCH", {{"aliases", {1}}}, ann, 400},
      {"another account editing the row", "PATCH", {{"name", "Mine now"}}, ben, 404},
      {"another account removing the row", "DELETE", json::object(), ben, 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case aims at ann's row. For ben that row is a 404, the same as if it did not exist.
    EXPECT_EQ(directory(c.method, "/" + id, c.body, c.who).status, c.status);
  }
  // Covers both kinds of refusal: the name was not overwritten, and the row survived ben's DELETE.
  EXPECT_EQ(row_for("ben@example.com", ann)["display_name"], "Benjamin");
  EXPECT_EQ(directory("POST", "", {{"email", "no-at-sign"}}, ann).status, 400);
  // A malformed id is a 400; the 404s above are for a well-formed id the caller does not own.
  EXPECT_EQ(directory("DELETE", "/not-an-id", json::object(), ann).status, 400);
}

}  // namespace
}  // namespace velto::test
