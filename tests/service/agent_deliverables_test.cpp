// Files the agent hands over: a report or CSV it makes, and links to the user's own Vault
// items, each opened through a link whose token is its whole authorisation. The links work
// for their own account only, are refused (401) when forged, altered or of the wrong kind,
// and say 410 once expired.

#include <gtest/gtest.h>

#include <regex>

#include "agent/attachment_header.h"
#include "agent/deliverable_tokens.h"
#include "agent_test_support.h"
#include "crypto/base64url.h"
#include "crypto/signing_key.h"
#include "storage/timestamps.h"
#include "vault_fixture.h"

namespace velto::test {
namespace {

using nlohmann::json;

// Exercises download links end to end: a chat turn yields a Markdown reply, link_in takes the URL
// out of it, token_of and payload_of take the token apart, and the URL is fetched over HTTP. The
// tests of refusals also sign tokens of their own with the key from the service's data directory,
// which lets them choose claims and expiry times freely. The last two tests need no running
// service and call the header builder and the claim reader directly. Tests that do talk to the
// service each start with an account of their own, so notes and items of one do not show up in
// another.
class AgentDeliverables : public QuickAgentSuite {};

// The reply of one turn on a fresh socket.
std::string reply_to(const ServiceProcess& service, const std::string& token, const std::string& text) {
  // The counter lives as long as the process, so two calls for one account send different message
  // ids. A repeated id is acknowledged but not answered again, and the wait for "done" would then
  // fail.
  static int counter = 0;
  auto chat = open_chat(service, token);
  chat->send(message_frame("msg-77-" + std::to_string(++counter), text));
  return joined_chunks(chat->until("done"));
}

// The first link to `path` in a Markdown reply, whole (scheme, host, query).
std::string link_in(const std::string& reply, const std::string& path) {
  std::smatch match;
  // The path goes into the pattern unescaped, which works because the paths used here hold only
  // letters, slashes and hyphens. Excluding spaces and ")" keeps the match inside one Markdown
  // link, and group 1 leaves the parentheses out.
  const std::regex link("\\((https?://[^ )]+" + path + "\\?token=[^ )]+)\\)");
  return std::regex_search(reply, match, link) ? match[1].str() : "";
}

// The 6 is the length of "token=". The URL must contain it: npos + 6 wraps round to 5, and on an
// empty string substr(5) throws, so callers first assert that a link was found.
std::string token_of(const std::string& url) { return url.substr(url.find("token=") + 6); }

// Decodes the middle part without checking the signature. For "aaa.bbb.ccc" the dots are at 3 and
// 7, so substr(4, 3) gives "bbb". Bad base64url yields null and bad JSON a discarded value;
// neither throws, and contains() is false on both.
json payload_of(const std::string& token) {
  const auto first = token.find('.');
  const auto second = token.find('.', first + 1);
  auto decoded = crypto::base64url_decode(token.substr(first + 1, second - first - 1));
  return decoded ? json::parse(*decoded, nullptr, false) : json();
}

TEST_F(AgentDeliverables, AReportAndACsvAreMadeAndDownloadedThroughTheirLinks) {
  ChatAccount who = chat_account(service());
  // The note is expected back up to and including its comma, without "sadly". That comma is what
  // makes the CSV case need a quoted field, while the report shows the same text bare.
  reply_to(service(), who.token, "remember the boiler is in the attic, sadly");

  struct Case {
    const char* ask;
    const char* file_name;
    const char* content_type;
    const char* contains;
  };
  const Case cases[] = {
      {"Make a report of my notes", "report.md", "text/markdown", "| the boiler is in the attic, | note |"},
      {"export my notes as CSV please", "notes-and-files.csv", "text/csv", "name,kind\r\n\"the boiler is in the attic,\",note\r\n"},
  };
  for (const Case& c : cases) {
    const std::string reply = reply_to(service(), who.token, c.ask);
    const std::string url = link_in(reply, "/api/agent/deliverables/download");
    ASSERT_FALSE(url.empty()) << reply;
    // rfind with position 0 tries the start of the string alone, so this is a prefix test. The
    // content type below is compared the same way, which leaves room for a parameter such as a
    // charset after it.
    EXPECT_EQ(url.rfind(service().api(), 0), 0u) << "the link leads to this service: " << url;
    EXPECT_NE(reply.find(std::string("[Download ") + c.file_name + "]"), std::string::npos) << reply;
    // Three dot-separated parts, each longer than 10 characters: what the client waits for.
    const std::string token = token_of(url);
    std::vector<std::string> parts;
    // The last part ends at token.size(), after which at is one past it and the loop stops. An
    // empty tail still counts: "a.b." gives "a", "b" and "", so the length check below catches it.
    for (std::size_t at = 0, dot; at <= token.size(); at = dot + 1) {
      dot = std::min(token.find('.', at), token.size());
      parts.push_back(token.substr(at, dot - at));
    }
    ASSERT_EQ(parts.size(), 3u) << token;
    for (const auto& part : parts) EXPECT_GT(part.size(), 10u);

    Reply file = get(url);  // a plain download: no bearer
    ASSERT_EQ(file.status, 200) << file.body;
    EXPECT_EQ(file.header("content-type").rfind(c.content_type, 0), 0u) << file.header("content-type");
    EXPECT_EQ(file.header("content-disposition").find(std::string("attachment; filename=\"") + c.file_name + "\""), 0u)
        << file.header("content-disposition");
    EXPECT_EQ(file.header("x-content-type-options"), "nosniff");
    EXPECT_NE(file.body.find(c.contains), std::string::npos) << file.body;
    EXPECT_EQ(get(url, bearer(who.token)).status, 200) << "the owner's own access token is welcome";
  }
}

TEST_F(AgentDeliverables, ALinkOpensForItsOwnAccountOnly) {
  ChatAccount who = chat_account(service());
  const std::string url = link_in(reply_to(service(), who.token, "make a report"), "/api/agent/deliverables/download");
  ASSERT_FALSE(url.empty());
  const std::string token = token_of(url);
  const json claims = payload_of(token);
  ASSERT_TRUE(claims.contains("file_id")) << claims.dump();

  // This must be the very key the running service signs with. With any other key the 410 and 404
  // cases below would come back as 401.
  const agent::DeliverableTokens service_tokens(crypto::load_or_create_signing_key(service().data_dir()));
  const agent::DeliverableTokens other_tokens(crypto::random_signing_key());
  const long long now = storage::now_ms() / 1000;
  // Claims copied from a real link name an existing account and file, so each case below differs
  // from a working link in the one thing it is about.
  const agent::LinkClaims mine{agent::LinkTarget::kDeliverable, claims["sub"], claims["profile_id"], claims["file_id"]};
  agent::LinkClaims as_vault_item = mine;
  as_vault_item.target = agent::LinkTarget::kVaultItem;
  agent::LinkClaims missing_file = mine;
  missing_file.id = "01J00000000000000000000000";
  std::string altered = token;
  // Offset 5 from the first dot is the fifth character of the payload. Swapping in "A", or "B"
  // where "A" already stands, changes it in every case and stays within the base64url alphabet, so
  // the refusal does not hang on an illegal character.
  altered[token.find('.') + 5] = altered[token.find('.') + 5] == 'A' ? 'B' : 'A';
  ChatAccount stranger = chat_account(service());

  const std::string download = service().api() + "/api/agent/deliverables/download";
  const std::string vault_download = service().api() + "/api/agent/deliverables/vault-download";
  struct Case {
    const char* name;
    std::string url;
    std::map<std::string, std::string> headers;
    int status;
  };
  // The two expired rows fix the order of the checks: a token issued for 10 seconds 100 seconds
  // ago ran out 90 seconds ago, yet it earns 410 only under the service's key and 401 under
  // another. The stranger's bearer is valid in itself, so its 401 comes from not matching the
  // link's account.
  const Case cases[] = {
      {"its own link", url, {}, 200},
      {"no token", download, {}, 401},
      {"not a token", download + "?token=abc", {}, 401},
      {"altered payload", download + "?token=" + altered, {}, 401},
      {"an access token in its place", download + "?token=" + who.token, {}, 401},
      {"signed with another key", download + "?token=" + other_tokens.issue(mine, now, 600), {}, 401},
      {"expired and signed with another key", download + "?token=" + other_tokens.issue(mine, now - 100, 10), {}, 401},
      {"a file link on the Vault path", vault_download + "?token=" + token, {}, 401},
      {"a Vault link on the file path", download + "?token=" + service_tokens.issue(as_vault_item, now, 600), {}, 401},
      {"expired", download + "?token=" + service_tokens.issue(mine, now - 100, 10), {}, 410},
      {"another account's bearer", url, bearer(stranger.token), 401},
      {"a file that is gone", download + "?token=" + service_tokens.issue(missing_file, now, 600), {}, 404},
  };
  for (const Case& c : cases) {
    Reply reply = get(c.url, c.headers);
    EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
  }
  EXPECT_EQ(get(download + "?token=" + service_tokens.issue(mine, now - 100, 10)).json()["message"],
            "This download link has expired. Ask the agent to generate a new one.");
}

TEST_F(AgentDeliverables, AVaultItemIsLinkedButNeverACredential) {
  VaultUser user = vault_user(service(), "vault-links@example.com");
  Reply note = user.call_json("POST", "/v1/vault/items",
                              {{"name", "Boiler-manual"}, {"kind", "note"}, {"payload", byte_list("Bleed the radiators.")}});
  ASSERT_EQ(note.status, 201) << note.body;
  const std::string item_id = note.json()["data"]["id"];
  Reply secret = user.call_json("POST", "/v1/vault/items",
                                {{"name", "Boiler-login"}, {"kind", "credential"}, {"payload", byte_list("hunter2")}});
  ASSERT_EQ(secret.status, 201) << secret.body;

  // Asked for in lower case while the item is stored as "Boiler-manual", so the lookup has to
  // ignore case. The credential is asked for in the same way further down, which rules out case as
  // the reason it is not found.
  const std::string reply = reply_to(service(), user.token, "link to my file boiler-manual");
  const std::string url = link_in(reply, "/api/agent/deliverables/vault-download");
  ASSERT_FALSE(url.empty()) << reply;
  EXPECT_EQ(payload_of(token_of(url))["item_id"], item_id) << "the client reads the item from the token";
  Reply file = get(url);
  ASSERT_EQ(file.status, 200) << file.body;
  EXPECT_EQ(file.body, "Bleed the radiators.");
  EXPECT_NE(file.header("content-disposition").find("filename=\"Boiler-manual\""), std::string::npos);

  EXPECT_NE(reply_to(service(), user.token, "link to my file boiler-login").find("could not find"), std::string::npos)
      << "credentials are not offered";
  const json claims = payload_of(token_of(url));
  const agent::DeliverableTokens service_tokens(crypto::load_or_create_signing_key(service().data_dir()));
  // The user and profile come from the user's own working link and the item exists, so what is
  // left to cause the 404 is the item's kind. The download has to check it again, apart from what
  // the agent offers in chat.
  const agent::LinkClaims to_secret{agent::LinkTarget::kVaultItem, claims["sub"], claims["profile_id"],
                                    secret.json()["data"]["id"]};
  const std::string secret_link = service().api() + "/api/agent/deliverables/vault-download?token=" +
                                  service_tokens.issue(to_secret, storage::now_ms() / 1000, 600);
  EXPECT_EQ(get(secret_link).status, 404) << "even a genuine link never opens a credential";
}

TEST(AgentDownloadNames, TheFileNameCannotBreakOutOfItsHeader) {
  // In the quoted name each quote, backslash, control character and non-ASCII byte becomes one
  // underscore, so the two UTF-8 bytes of "Ü" give two. The filename* form keeps the full name
  // percent-encoded, and an empty name becomes "download" in both.
  const std::pair<const char*, const char*> cases[] = {
      {"report.md", "attachment; filename=\"report.md\"; filename*=UTF-8''report.md"},
      {"", "attachment; filename=\"download\"; filename*=UTF-8''download"},
      {"a\"b\\c.txt", "attachment; filename=\"a_b_c.txt\"; filename*=UTF-8''a%22b%5Cc.txt"},
      {"line\r\nSet-Cookie: x=1", "attachment; filename=\"line__Set-Cookie: x=1\"; filename*=UTF-8''line%0D%0ASet-Cookie%3A%20x%3D1"},
      {"Übersicht.csv", "attachment; filename=\"__bersicht.csv\"; filename*=UTF-8''%C3%9Cbersicht.csv"},
  };
  for (const auto& [name, header] : cases) EXPECT_EQ(agent::attachment_disposition(name), header) << name;
}

TEST(AgentLinkClaims, AClaimOfTheWrongTypeMakesTheLinkInvalidNeverAnError) {
  const json good = {{"sub", "user-1"}, {"profile_id", "profile-1"}, {"use", "deliverable"}, {"file_id", "file-1"},
                     {"exp", 2000}};
  // Works on a copy of the good payload, so a case differs from it in a single field and the cases
  // cannot affect each other.
  const auto with = [&](const char* field, json value) {
    json payload = good;
    payload[field] = std::move(value);
    return payload;
  };
  const auto without = [&](const char* field) {
    json payload = good;
    payload.erase(field);
    return payload;
  };
  const struct Case {
    const char* what;
    json payload;
    agent::LinkCheck check;
  } cases[] = {
      {"as signed", good, agent::LinkCheck::kValid},
      {"expired", with("exp", 1000), agent::LinkCheck::kExpired},
      {"a number for its use", with("use", 7), agent::LinkCheck::kInvalid},
      {"a list for its use", with("use", json::array({"deliverable"})), agent::LinkCheck::kInvalid},
      {"null for its use", with("use", nullptr), agent::LinkCheck::kInvalid},
      {"the other kind of link", with("use", "vault_item"), agent::LinkCheck::kInvalid},
      {"a number for the user", with("sub", 5), agent::LinkCheck::kInvalid},
      {"an object for the file", with("file_id", json::object()), agent::LinkCheck::kInvalid},
      {"text for the expiry", with("exp", "later"), agent::LinkCheck::kInvalid},
      {"no expiry", without("exp"), agent::LinkCheck::kInvalid},
      {"not an object", json::array({good}), agent::LinkCheck::kInvalid},
  };
  for (const Case& c : cases) {
    agent::CheckedLink link;
    // The time 1500 lies between the two expiries used: 2000 is still valid and 1000 has passed.
    // The link is declared outside the macro so that its check can still be compared, and reported
    // under the case's name, if the call throws.
    EXPECT_NO_THROW(link = agent::read_link_claims(c.payload, agent::LinkTarget::kDeliverable, 1500)) << c.what;
    EXPECT_EQ(link.check, c.check) << c.what;
    if (c.check == agent::LinkCheck::kValid) {
      EXPECT_EQ(link.claims.id, "file-1");
    }
  }
}

}  // namespace
}  // namespace velto::test
