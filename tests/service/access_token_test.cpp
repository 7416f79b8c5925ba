// The token gate in front of /v1 and /api/agent: only an unexpired HS256 token signed with
// this service's key, for a session that still exists, passes. Tokens are forged here with
// the key from the data folder.

#include <gtest/gtest.h>
#include <sodium.h>

#include "crypto/base64url.h"
#include "crypto/jwt.h"
#include "storage/timestamps.h"
#include "test_accounts.h"

namespace velto::test {
namespace {

// One service process is started for the whole suite and shared by its tests. service_key() reads
// the signing key from that process's data folder, so tokens made here carry signatures the
// service accepts.
class AccessTokenGate : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = new ServiceProcess(); }
  static void TearDownTestSuite() { delete service; }
  static crypto::SigningKey service_key() { return crypto::load_or_create_signing_key(service->data_dir()); }
  static ServiceProcess* service;
};
ServiceProcess* AccessTokenGate::service = nullptr;

// A token with any header, MAC'd with HMAC-SHA256 under `key` (or left unsigned).
std::string token_with_header(const nlohmann::json& header, const nlohmann::json& payload,
                              const crypto::SigningKey* key) {
  // The MAC covers exactly this text, both encoded parts and the dot between them.
  const std::string input = crypto::base64url_encode(header.dump()) + "." + crypto::base64url_encode(payload.dump());
  // The trailing dot keeps the usual three parts, the last one empty.
  if (!key) return input + ".";
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(input.data()), input.size(), key->bytes.data());
  // The length is passed explicitly because a MAC may contain zero bytes.
  return input + "." + crypto::base64url_encode(std::string_view(reinterpret_cast<const char*>(mac), sizeof mac));
}

// The id of the session a session token stands for.
std::string session_id(const ServiceProcess& service, const std::string& session_token) {
  return get(service.api() + "/api/auth/get-session", bearer(session_token)).json()["session"]["id"];
}

TEST_F(AccessTokenGate, RefusesEveryTokenItDidNotIssueOrThatExpired) {
  // Token times are in seconds, while now_ms() counts milliseconds.
  const long long now = storage::now_ms() / 1000;
  const Account account = verified_account(*service, "gate@example.com");
  const Account other = verified_account(*service, "gate-other@example.com");
  // The claims of an acceptable token. The altered claims below each change one field of a copy,
  // so a refusal can be put down to that field; the unaltered token is shown to pass at the end.
  const nlohmann::json claims = {{"sub", account.user_id},
                                 {"profile_id", "01ARZ3NDEKTSV4RRFFQ69G5FAW"},
                                 {"sid", session_id(*service, account.session_token)},
                                 {"exp", now + 600}};
  const crypto::SigningKey key = service_key();
  const std::string good = crypto::sign_jwt(claims, key);

  // Swap the payload of a real token for one naming someone else, keeping the signature.
  nlohmann::json other_user = claims;
  other_user["sub"] = other.user_id;
  // A token reads header.payload.signature. The text up to and including the first dot keeps the
  // header, and the text from the last dot on keeps the old signature, which no longer matches the
  // new payload.
  const auto dot1 = good.find('.'), dot2 = good.rfind('.');
  const std::string tampered = good.substr(0, dot1 + 1) + crypto::base64url_encode(other_user.dump()) + good.substr(dot2);
  nlohmann::json expired = claims;
  expired["exp"] = now - 1;
  nlohmann::json no_exp = claims;
  no_exp.erase("exp");
  nlohmann::json no_session = claims;
  no_session.erase("sid");
  nlohmann::json unknown_session = claims;
  // Signature and expiry are good here, so only looking the session up can refuse this token.
  unknown_session["sid"] = "01ARZ3NDEKTSV4RRFFQ69G5FAX";
  nlohmann::json someone_elses_session = claims;
  // Both the user and the session exist, but they belong to different accounts. The gate has to
  // compare them, not just find each one.
  someone_elses_session["sid"] = session_id(*service, other.session_token);

  const struct Case {
    const char* what;
    std::map<std::string, std::string> headers;
  } refused[] = {
      {"no header", {}},
      {"not a bearer", {{"Authorization", "Basic " + good}}},
      {"empty bearer", {{"Authorization", "Bearer "}}},
      {"not a JWT", {{"Authorization", "Bearer not-a-token"}}},
      {"expired", bearer(crypto::sign_jwt(expired, key))},
      {"without exp", bearer(crypto::sign_jwt(no_exp, key))},
      {"without a session", bearer(crypto::sign_jwt(no_session, key))},
      {"for an unknown session", bearer(crypto::sign_jwt(unknown_session, key))},
      {"for another account's session", bearer(crypto::sign_jwt(someone_elses_session, key))},
      {"tampered payload", bearer(tampered)},
      {"signed with another key", bearer(crypto::sign_jwt(claims, crypto::random_signing_key()))},
      {"alg none", bearer(token_with_header({{"alg", "none"}, {"typ", "JWT"}}, claims, nullptr))},
      {"alg HS512 with a valid HS256 MAC", bearer(token_with_header({{"alg", "HS512"}, {"typ", "JWT"}}, claims, &key))},
      {"four parts", bearer(good + ".x")},
  };
  // Fourteen cases on three paths make 42 requests. /v1/anything is no route, yet it must answer
  // 401 here: the gate comes before routing, so a caller without a good token cannot tell which
  // routes exist.
  for (const Case& c : refused) {
    for (const char* path : {"/v1/me", "/v1/anything", "/api/agent/sessions"}) {
      Reply reply = get(service->api() + path, c.headers);
      EXPECT_EQ(reply.status, 401) << c.what << " on " << path;
      EXPECT_EQ(reply.json()["success"], false) << c.what;
      EXPECT_EQ(reply.json()["error"]["code"], "UNAUTHORIZED") << c.what;
    }
  }

  Reply accepted = get(service->api() + "/v1/me", bearer(good));
  ASSERT_EQ(accepted.status, 200) << accepted.body;
  EXPECT_EQ(accepted.json()["data"]["user_id"], claims["sub"]);
  // A control for the forged cases: without it, "alg none" and "HS512" could be refused merely
  // because the helper builds malformed tokens.
  EXPECT_EQ(get(service->api() + "/v1/me", bearer(token_with_header({{"alg", "HS256"}, {"typ", "JWT"}}, claims, &key))).status, 200)
      << "the forging helper makes valid tokens when the header is honest";
  EXPECT_EQ(get(service->api() + "/v1/anything", bearer(good)).status, 404) << "past the gate, an unknown route";
}

TEST_F(AccessTokenGate, IssuedTokensLastFifteenMinutesAndSurviveARestart) {
  // A folder of its own beside the shared service's, so that two processes can use it one after
  // the other.
  const std::filesystem::path data = service->data_dir().parent_path() / "restart-data";
  std::string session, token;
  {
    // The enclosing block destroys this process before the second one starts on the same folder;
    // only the session and token strings outlive it.
    ServiceProcess first({true, {}, data});
    Account account = verified_account(first, "restart@example.com");
    session = account.session_token;
    token = vault_token(first, session);
    // Verifying with the key loaded from the folder shows that the service signs with the stored
    // key, not one held only in memory.
    auto payload = crypto::verify_jwt(token, crypto::load_or_create_signing_key(data), storage::now_ms() / 1000);
    ASSERT_TRUE(payload);
    // Fifteen minutes are 900 seconds; the tolerance of 5 covers the time between issuing the
    // token and this check.
    EXPECT_NEAR((*payload)["exp"].get<double>() - storage::now_ms() / 1000, 15 * 60, 5);
    EXPECT_EQ((*payload)["sub"], account.user_id);
    EXPECT_TRUE((*payload)["profile_id"].is_string());
  }
  const auto mode = std::filesystem::status(data / "signing.key").permissions();
  // Exactly mode 0600: the signing key must not be readable by group or others. The mask leaves
  // out bits beyond the ordinary permissions, such as setuid.
  EXPECT_EQ(mode & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  ServiceProcess second({true, {}, data});
  // The token was issued by the first process, so it passes only if the second loads the same key
  // and still knows the session.
  EXPECT_EQ(get(second.api() + "/v1/me", bearer(token)).status, 200) << "same key after a restart";
  EXPECT_EQ(get(second.api() + "/api/auth/vault-token", bearer(session)).status, 200) << "sessions persist";
}

TEST_F(AccessTokenGate, ATokenEndsWithTheSessionItWasIssuedFor) {
  const std::filesystem::path data = service->data_dir().parent_path() / "sign-out-data";
  ServiceProcess first({true, {}, data});
  const Account account = verified_account(first, "leaving@example.com");
  // A second sign-in to the same account gives a separate session. One session is ended below
  // while the other has to keep working.
  const std::string other_session = sign_in_with_password(first, account.email, account.password).header("set-auth-token");
  const std::string leaving = vault_token(first, account.session_token);
  const std::string staying = vault_token(first, other_session);
  // Tries the token both ways the service takes it: in the Authorization header, and in the query
  // string of the chat socket's address. For accepted tokens the tests compare only the first
  // status; for refused ones both must be 401.
  auto status_with = [](const ServiceProcess& on, const std::string& token) {
    return std::pair(get(on.api() + "/v1/me", bearer(token)).status,
                     get(on.api() + "/api/agent/ws/chat?token=" + token).status);
  };
  ASSERT_EQ(status_with(first, leaving).first, 200);

  // Signing out uses the session token. The access token issued from it is never named, so its
  // refusal must come from the session check.
  ASSERT_EQ(post_json(first.api() + "/api/auth/sign-out", nlohmann::json::object(), bearer(account.session_token)).status, 200);
  EXPECT_EQ(status_with(first, leaving), std::pair(401, 401)) << "signed out: its tokens go with it";
  EXPECT_EQ(status_with(first, staying).first, 200) << "the account's other session keeps its own";
  // Stopped before the second process opens the same data folder.
  first.stop();

  ServiceProcess second({true, {}, data});
  // The token's signature and expiry have not changed, so this holds only if the ended session was
  // recorded on disk.
  EXPECT_EQ(status_with(second, leaving), std::pair(401, 401)) << "and stays refused after a restart";
  EXPECT_EQ(status_with(second, staying).first, 200);

  // A password reset ends every session of the account, and so every token.
  ASSERT_EQ(post_json(second.api() + "/api/auth/request-password-reset", {{"email", account.email}}).status, 200);
  const std::string link = latest_mail(second, account.email)["link"];
  // Takes the text between "token=" (6 characters) and the first '&', which must come after it. In
  // "x?token=abc&y" these are found at 2 and 11, so the token starts at 8 and is 11 - 2 - 6 = 3
  // long: "abc".
  const std::string reset_token = link.substr(link.find("token=") + 6, link.find('&') - link.find("token=") - 6);
  ASSERT_EQ(post_json(second.api() + "/api/auth/reset-password", {{"token", reset_token}, {"newPassword", "brand new one"}})
                .status, 200);
  // This session was never signed out and passed just above, so the reset alone ended it.
  EXPECT_EQ(status_with(second, staying), std::pair(401, 401));
}

}  // namespace
}  // namespace velto::test
