// Google and Apple sign-in against the --dev stand-in provider: the phone flow (start, the
// provider page, the app link, the code exchange with its verifier) and the browser flow.

#include <gtest/gtest.h>
#include <sodium.h>

#include "auth/callback_url.h"
#include "test_accounts.h"

namespace velto::test {
namespace {

// The digest is 32 bytes, so the result is 64 lowercase hex digits; the buffer has one byte more
// for the terminating NUL that sodium_bin2hex writes.
std::string sha256_hex(const std::string& text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

// Takes the text after the first "name=" up to the next "&" or "#", or "" when the name is absent.
// The value is not percent-decoded.
std::string query_value(const std::string& url, const std::string& name) {
  const auto at = url.find(name + "=");
  if (at == std::string::npos) return "";
  const auto end = url.find_first_of("&#", at);
  return url.substr(at + name.size() + 1, end == std::string::npos ? std::string::npos : end - at - name.size() - 1);
}

// The tests share one service and keep apart by using different email addresses. Both flows pass
// through answer(), which returns the redirect target and leaves the reply's cookie in
// last_set_cookie.
class ProviderSignIn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = new ServiceProcess(); }
  static void TearDownTestSuite() { delete service; }
  static std::string api(const std::string& path) { return service->api() + path; }
  // Answers the stand-in page the way its form would; returns where the browser goes next.
  static std::string answer(const std::string& page_url, const std::string& action, const std::string& email) {
    // Ties the answer to the sign-in that was started. It is still in its URL form, so it can go
    // into the form body below without escaping, unlike the email.
    const std::string flow = query_value(page_url, "flow");
    Reply page = get(page_url);
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find(">Continue</button>"), std::string::npos);
    EXPECT_NE(page.body.find(">Cancel</button>"), std::string::npos);
    Reply answered = send("POST", api("/api/auth/stand-in-provider"),
                          "flow=" + flow + "&email=" + auth::url_escaped(email) + "&action=" + action,
                          {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(answered.status, 302) << answered.body;
    last_set_cookie = answered.header("set-cookie");
    // Browsers apply form-action to the redirect that answers the form as well.
    const std::string back = answered.header("location");
    // A form-action source for an app link is the bare scheme, and for a web address its origin.
    // An address with no origin becomes "?", which is no valid source.
    const std::string target = back.rfind("velto:", 0) == 0 ? "velto:" : auth::url_origin(back).value_or("?");
    const std::string policy = page.header("content-security-policy");
    // Cut down to this one directive, up to its ";", so that a source listed only under another
    // directive does not satisfy the check.
    const std::string form_action = policy.substr(policy.find("form-action"));
    EXPECT_NE(form_action.substr(0, form_action.find(';')).find(" " + target), std::string::npos) << policy;
    return back;
  }
  // Starts a phone sign-in with a fresh verifier and continues on the provider page.
  static std::string native_code(const std::string& verifier, const std::string& email) {
    // Only the hash of the verifier is sent at the start; the verifier itself first goes out in
    // exchange(), where it must match this challenge.
    Reply started = get(api("/api/auth/native-sign-in/start?provider=google&challenge=" + sha256_hex(verifier)));
    EXPECT_EQ(started.status, 302);
    const std::string back = answer(started.header("location"), "continue", email);
    EXPECT_EQ(back.rfind("velto://open/sign-in?code=", 0), 0u) << back;
    return query_value(back, "code");
  }
  // Returns the whole reply without checking it, because callers test refusals as well as
  // successes.
  static Reply exchange(const std::string& code, const std::string& verifier) {
    return post_json(api("/api/auth/native-sign-in/exchange"), {{"code", code}, {"verifier", verifier}});
  }
  static ServiceProcess* service;
  // Overwritten by each answer(), so a test must copy it before answering another page.
  static std::string last_set_cookie;
};
ServiceProcess* ProviderSignIn::service = nullptr;
std::string ProviderSignIn::last_set_cookie;

const std::string kVerifier(64, 'a');

TEST_F(ProviderSignIn, NativeCodeNeedsItsVerifierAndWorksOnce) {
  const std::string code = native_code(kVerifier, "phone@example.com");
  // The wrong verifier also uses up the code, which is why the right one is refused straight
  // after.
  Reply wrong = exchange(code, std::string(64, 'b'));
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(wrong.json()["code"], "INVALID_CODE");
  EXPECT_EQ(exchange(code, kVerifier).status, 400) << "a code is spent by any attempt";

  // The first code is spent, so a successful exchange needs a whole new flow.
  const std::string fresh = native_code(kVerifier, "phone@example.com");
  Reply signed_in = exchange(fresh, kVerifier);
  ASSERT_EQ(signed_in.status, 200) << signed_in.body;
  const std::string token = signed_in.header("set-auth-token");
  ASSERT_FALSE(token.empty());
  Reply session = get(api("/api/auth/get-session"), bearer(token));
  EXPECT_EQ(session.json()["user"]["email"], "phone@example.com");
  EXPECT_EQ(session.json()["user"]["emailVerified"], true);
  // The same address has now been through the provider page twice, and the account must still have
  // a single profile.
  EXPECT_EQ(get(api("/api/auth/profiles"), bearer(token)).json()["profiles"].size(), 1u);
  EXPECT_EQ(exchange(fresh, kVerifier).status, 400) << "and used once";
}

TEST_F(ProviderSignIn, CancelAndBadStartsLeadBackToTheAppWithAnError) {
  Reply started = get(api("/api/auth/native-sign-in/start?provider=apple&challenge=" + sha256_hex(kVerifier)));
  EXPECT_EQ(answer(started.header("location"), "cancel", ""), "velto://open/sign-in?error=access_denied");
  // Each query spoils one value: an unknown provider, a challenge of 63 digits instead of 64, and
  // one that is not hex. These too are answered with an app link, so the app gets to show the
  // error.
  const std::string bad_starts[] = {"provider=myspace&challenge=" + sha256_hex(kVerifier),
                                     "provider=google&challenge=" + sha256_hex(kVerifier).substr(1),
                                     "provider=google&challenge=NOT-HEX"};
  for (const std::string& query : bad_starts) {
    Reply bad = get(api("/api/auth/native-sign-in/start?" + query));
    EXPECT_EQ(bad.header("location"), "velto://open/sign-in?error=invalid_request") << query;
  }
  EXPECT_EQ(get(api("/api/auth/stand-in-provider?flow=made-up")).status, 404);
}

TEST_F(ProviderSignIn, BrowserFlowSetsTheCookieOrReturnsTheError) {
  const std::string web = service->web();
  // The callback carries a fragment, and the final redirect must return it unchanged.
  Reply started = post_json(api("/api/auth/sign-in/social"), {{"provider", "google"},
                                                             {"callbackURL", web + "/#/home"},
                                                             {"errorCallbackURL", web + "/"}});
  ASSERT_EQ(started.status, 200) << started.body;
  EXPECT_EQ(started.json()["redirect"], true);
  EXPECT_EQ(answer(started.json()["url"], "continue", "browser@example.com"), web + "/#/home");
  const std::string cookie = last_set_cookie;
  // Takes what lies between the first "=" and the first ";". In "velto_session=abc; Path=/" these
  // are at 13 and 17, so 17 - 13 - 1 gives the 3 characters of "abc".
  const std::string token = cookie.substr(cookie.find('=') + 1, cookie.find(';') - cookie.find('=') - 1);
  // No bearer token is sent, so the cookie alone must carry the session.
  EXPECT_EQ(get(api("/api/auth/get-session"), {{"Cookie", "velto_session=" + token}}).json()["user"]["email"],
            "browser@example.com");

  // The foreign error address does not stop the flow from starting; its replacement shows only in
  // the redirect after the cancel.
  Reply again = post_json(api("/api/auth/sign-in/social"),
                          {{"provider", "apple"}, {"callbackURL", web + "/"}, {"errorCallbackURL", "https://evil.test/"}});
  EXPECT_EQ(answer(again.json()["url"], "cancel", ""), web + "/?error=access_denied")
      << "a foreign error page is replaced by the web app";
  EXPECT_EQ(get(api("/api/auth/sign-in-methods")).json(), nlohmann::json({{"google", true}, {"apple", true}}));
}

TEST_F(ProviderSignIn, AProviderTakesAnUnverifiedAccountFromWhoeverSignedItUp) {
  // The password sign-up comes first and its address is never confirmed, so the account exists
  // with a password set by someone who has not proved to own the address.
  ASSERT_EQ(post_json(api("/api/auth/sign-up/email"),
                      {{"name", "Not Me"}, {"email", "claimed@example.com"}, {"password", "the stranger's"}}).status,
            200);
  Reply signed_in = exchange(native_code(kVerifier, "claimed@example.com"), kVerifier);
  ASSERT_EQ(signed_in.status, 200) << signed_in.body;
  EXPECT_EQ(signed_in.json()["user"]["emailVerified"], true);
  // The provider sign-in has verified the address, and the password chosen before that must no
  // longer open the account.
  EXPECT_EQ(sign_in_with_password(*service, "claimed@example.com", "the stranger's").status, 401);
}

TEST(ProviderSignInWithoutDev, OffersNoProvider) {
  // A service of its own, since the one shared by the fixture offers both providers; it ends with
  // the test's scope.
  ServiceProcess service(ServiceProcess::Config{false, {}, {}});
  EXPECT_EQ(get(service.api() + "/api/auth/sign-in-methods").json(), nlohmann::json({{"google", false}, {"apple", false}}));
  EXPECT_EQ(post_json(service.api() + "/api/auth/sign-in/social", {{"provider", "google"}}).json()["code"],
            "PROVIDER_UNAVAILABLE");
  // The provider and the challenge are well formed, so the refusal can only be about availability.
  // This route reports it through the app link, where the social route above answers in JSON.
  EXPECT_EQ(get(service.api() + "/api/auth/native-sign-in/start?provider=google&challenge=" + sha256_hex(kVerifier))
                .header("location"),
            "velto://open/sign-in?error=provider_unavailable");
  EXPECT_EQ(get(service.api() + "/api/auth/stand-in-provider?flow=x").status, 404);
}

}  // namespace
}  // namespace velto::test
