// Passkeys through the real service with a software authenticator: registration, sign-in,
// confirmation while signed in, and each check that must refuse a bent ceremony.

#include <gtest/gtest.h>

#include <functional>

#include "test_accounts.h"
#include "virtual_authenticator.h"

namespace velto::test {
namespace {

constexpr const char* kOrigin = "http://localhost:8687";
constexpr const char* kRpId = "localhost";

class Passkeys : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = new ServiceProcess(); }
  static void TearDownTestSuite() { delete service; }
  static std::string api(const std::string& path) { return service->api() + path; }
  static std::map<std::string, std::string> from_page(std::map<std::string, std::string> headers = {}) {
    headers["Origin"] = kOrigin;
    return headers;
  }
  static Ceremony ceremony(const std::string& type, const std::string& challenge) {
    return Ceremony{type, challenge, kOrigin, kRpId, 0x05, 1};
  }
  // Registers the authenticator's key on the account; returns the reply.
  static Reply register_key(const Account& account, const VirtualAuthenticator& key,
                            const std::function<void(Ceremony&)>& bend = {}) {
    Reply options = get(api("/api/auth/passkey/generate-register-options"), from_page(bearer(account.session_token)));
    EXPECT_EQ(options.status, 200) << options.body;
    Ceremony c = ceremony("webauthn.create", options.json()["challenge"]);
    if (bend) bend(c);
    return post_json(api("/api/auth/passkey/verify-registration"), {{"response", key.registration(c)}, {"name", "Laptop"}},
                     from_page(bearer(account.session_token)));
  }
  static Reply authenticate(const VirtualAuthenticator& key, std::uint32_t count,
                            const std::map<std::string, std::string>& extra = {},
                            const std::function<void(Ceremony&)>& bend = {}) {
    Reply options = post_json(api("/api/auth/passkey/generate-authenticate-options"), nlohmann::json::object(), from_page(extra));
    EXPECT_EQ(options.status, 200) << options.body;
    EXPECT_EQ(options.json()["rpId"], kRpId);
    Ceremony c = ceremony("webauthn.get", options.json()["challenge"]);
    c.sign_count = count;
    if (bend) bend(c);
    return post_json(api("/api/auth/passkey/verify-authentication"), {{"response", key.assertion(c)}}, from_page(extra));
  }
  static ServiceProcess* service;
};
ServiceProcess* Passkeys::service = nullptr;

TEST_F(Passkeys, RegisterThenSignInAndConfirmWithIt) {
  Account account = verified_account(*service, "passkey@example.com");
  VirtualAuthenticator key;
  Reply options = get(api("/api/auth/passkey/generate-register-options"), from_page(bearer(account.session_token)));
  EXPECT_EQ(options.json()["rp"], nlohmann::json({{"id", kRpId}, {"name", "Velto"}}));
  EXPECT_EQ(options.json()["pubKeyCredParams"][0]["alg"], -7);
  EXPECT_EQ(options.json()["attestation"], "none");

  Reply registered = register_key(account, key);
  ASSERT_EQ(registered.status, 200) << registered.body;
  EXPECT_EQ(registered.json()["credentialID"], key.credential_id());
  EXPECT_EQ(registered.json()["name"], "Laptop");
  EXPECT_EQ(get(api("/api/auth/passkey/list-user-passkeys"), bearer(account.session_token)).json().size(), 1u);
  EXPECT_EQ(register_key(account, key).status, 409) << "one credential, one registration";

  Reply signed_in = authenticate(key, 2);
  ASSERT_EQ(signed_in.status, 200) << signed_in.body;
  const std::string session = signed_in.header("set-auth-token");
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(get(api("/api/auth/get-session"), bearer(session)).json()["user"]["email"], account.email);
  EXPECT_EQ(get(api("/api/auth/confirm/methods"), bearer(session)).json()["methods"],
            nlohmann::json({"password", "passkey", "sign-in"}));

  // Deleting a passkey needs a fresh confirmation; the passkey itself gives one.
  const std::string id = registered.json()["id"];
  EXPECT_EQ(post_json(api("/api/auth/passkey/delete-passkey"), {{"id", id}}, bearer(session)).status, 403);
  Reply confirmed = authenticate(key, 3, bearer(session));
  ASSERT_EQ(confirmed.status, 200) << confirmed.body;
  EXPECT_EQ(confirmed.json()["status"], true);
  EXPECT_FALSE(confirmed.has_header("set-auth-token")) << "confirming does not make a new session";
  EXPECT_EQ(post_json(api("/api/auth/passkey/delete-passkey"), {{"id", id}}, bearer(session)).status, 200);
  EXPECT_EQ(authenticate(key, 4).status, 401) << "a deleted passkey signs nobody in";
}

TEST_F(Passkeys, RegistrationRefusesBentCeremonies) {
  Account account = verified_account(*service, "bent-register@example.com");
  const struct {
    const char* what;
    std::function<void(Ceremony&)> bend;
  } cases[] = {
      {"another site's origin", [](Ceremony& c) { c.origin = "https://evil.test"; }},
      {"a challenge made up by the page", [](Ceremony& c) { c.challenge = "bWFkZS11cA"; }},
      {"the assertion type", [](Ceremony& c) { c.type = "webauthn.get"; }},
      {"a key made for another relying party", [](Ceremony& c) { c.rp_id = "evil.test"; }},
      {"no user presence", [](Ceremony& c) { c.flags = 0x04; }},
  };
  for (const auto& c : cases) {
    VirtualAuthenticator key;
    Reply reply = register_key(account, key, c.bend);
    EXPECT_EQ(reply.status, 400) << c.what << ": " << reply.body;
    EXPECT_EQ(reply.json()["code"], "INVALID_PASSKEY") << c.what;
  }
  EXPECT_TRUE(get(api("/api/auth/passkey/list-user-passkeys"), bearer(account.session_token)).json().empty());

  // A challenge is single-use, and belongs to the account it was made for.
  VirtualAuthenticator key;
  Reply options = get(api("/api/auth/passkey/generate-register-options"), from_page(bearer(account.session_token)));
  const nlohmann::json response = key.registration(ceremony("webauthn.create", options.json()["challenge"]));
  Account other = verified_account(*service, "other-register@example.com");
  EXPECT_EQ(post_json(api("/api/auth/passkey/verify-registration"), {{"response", response}},
                      from_page(bearer(other.session_token))).status, 400);
  EXPECT_EQ(post_json(api("/api/auth/passkey/verify-registration"), {{"response", response}},
                      from_page(bearer(account.session_token))).status, 400) << "the challenge was used up";
  EXPECT_EQ(get(api("/api/auth/passkey/generate-register-options"), from_page()).status, 401);
}

TEST_F(Passkeys, AssertionRefusesBentCeremonies) {
  Account account = verified_account(*service, "bent-assert@example.com");
  VirtualAuthenticator key;
  ASSERT_EQ(register_key(account, key).status, 200);
  VirtualAuthenticator impostor;  // same credential id would need the same key; this one signs wrongly
  const struct {
    const char* what;
    std::uint32_t count;
    std::function<void(Ceremony&)> bend;
  } cases[] = {
      {"another site's origin", 10, [](Ceremony& c) { c.origin = "https://evil.test"; }},
      {"the registration type", 10, [](Ceremony& c) { c.type = "webauthn.create"; }},
      {"another relying party's hash", 10, [](Ceremony& c) { c.rp_id = "evil.test"; }},
      {"no user presence", 10, [](Ceremony& c) { c.flags = 0x00; }},
      {"a counter that did not grow", 1, {}},
  };
  for (const auto& c : cases) {
    Reply reply = authenticate(key, c.count, {}, c.bend);
    EXPECT_GE(reply.status, 400) << c.what;
    EXPECT_LT(reply.status, 500) << c.what;
    EXPECT_EQ(reply.json()["code"], "INVALID_PASSKEY") << c.what << ": " << reply.body;
    EXPECT_FALSE(reply.has_header("set-auth-token")) << c.what;
  }

  // A signature by another key over the same credential id.
  Reply options = post_json(api("/api/auth/passkey/generate-authenticate-options"), nlohmann::json::object(), from_page());
  Ceremony c = ceremony("webauthn.get", options.json()["challenge"]);
  c.sign_count = 20;
  nlohmann::json forged = impostor.assertion(c);
  forged["id"] = forged["rawId"] = key.credential_id();
  Reply refused = post_json(api("/api/auth/passkey/verify-authentication"), {{"response", forged}}, from_page());
  EXPECT_EQ(refused.status, 401);
  EXPECT_EQ(refused.json()["message"], "The passkey's signature is not valid.");

  EXPECT_EQ(authenticate(key, 21).status, 200) << "the genuine key still works afterwards";
}

}  // namespace
}  // namespace velto::test
