// Two-factor sign-in through the real service: set-up, the pending second-factor token and
// where it is (not) accepted, backup codes, trusted devices, "Confirm it's you" turning a 403
// into success, the secure-account status, and secrets kept out of the log and the database.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>

#include "crypto/random_token.h"
#include "http/cookies.h"
#include "test_accounts.h"
#include "totp_reference.h"

namespace velto::test {
namespace {

// What a test needs to act as the user's authenticator: the key to compute codes from, and the
// backup codes in the order the service listed them. The session in account is the one that turned
// two-factor on, so it already counts as confirmed.
struct TwoFactorAccount {
  Account account;
  std::string key;  // raw TOTP key, from the URI
  std::string uri;
  std::vector<std::string> backup_codes;
};

// One service process is shared by the whole suite, so accounts and spent codes outlive a test.
// Each test therefore signs up its own email addresses.
class TwoFactor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = new ServiceProcess(ServiceProcess::Config{true, {"--require-second-factor"}, {}});
  }
  static void TearDownTestSuite() { delete service; }
  static std::string api(const std::string& path) { return service->api() + path; }

  // Enables two-factor and turns it on with the current code (time step S; the next sign-in
  // uses S+1, since a step is accepted once).
  static TwoFactorAccount with_two_factor(const std::string& email) {
    TwoFactorAccount out{verified_account(*service, email), "", "", {}};
    Reply enabled = post_json(api("/api/auth/two-factor/enable"), {{"password", out.account.password}},
                              bearer(out.account.session_token));
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one. A failure here is recorded and the helper carries
    // on.
    EXPECT_EQ(enabled.status, 200) << enabled.body;
    const nlohmann::json reply = enabled.json();
    out.uri = reply["totpURI"];
    out.key = key_from_totp_uri(out.uri);
    for (const auto& code : reply["backupCodes"]) out.backup_codes.push_back(code);
    Reply on = post_json(api("/api/auth/two-factor/verify-totp"), {{"code", reference_totp(out.key, unix_now())}},
                         bearer(out.account.session_token));
    EXPECT_EQ(on.status, 200) << on.body;
    return out;
  }
  // Runs a fresh password sign-in on each call, so two calls give two separate pending tokens.
  // Tests use this to show whether a refusal comes from the token or from the code.
  static std::string pending_token(const Account& account) {
    Reply reply = sign_in_with_password(*service, account.email, account.password);
    EXPECT_EQ(reply.json()["twoFactorRedirect"], true) << reply.body;
    return reply.header("set-auth-two-factor");
  }
  // The headers decide what the code is for. With a session bearer, verify-totp turns two-factor
  // on or confirms the session; with a pending token it completes a sign-in. trustDevice is left
  // out of the body unless asked for.
  static Reply verify(const char* route, const std::string& code, const std::map<std::string, std::string>& headers,
                      bool trust = false) {
    nlohmann::json body = {{"code", code}};
    if (trust) body["trustDevice"] = true;
    return post_json(api(std::string("/api/auth/two-factor/") + route), body, headers);
  }
  static std::map<std::string, std::string> pending_header(const std::string& token) {
    return {{"x-auth-two-factor", token}};
  }
  static ServiceProcess* service;
};
ServiceProcess* TwoFactor::service = nullptr;

// Follows one account through set-up: enabled but not yet on, a wrong code, the right code, then
// sign-in by password and by mailed code. The order matters, since each accepted authenticator
// code uses up its time step.
TEST_F(TwoFactor, SetUpThenSignInNeedsTheSecondFactor) {
  Account account = verified_account(*service, "setup@example.com");
  Reply enabled = post_json(api("/api/auth/two-factor/enable"), {{"password", account.password}}, bearer(account.session_token));
  ASSERT_EQ(enabled.status, 200) << enabled.body;
  const std::string uri = enabled.json()["totpURI"];
  // rfind with position 0 can only match at the start, so this is a prefix check. The '@' of the
  // address must arrive as %40.
  EXPECT_EQ(uri.rfind("otpauth://totp/Velto:setup%40example.com?secret=", 0), 0u) << uri;
  EXPECT_NE(uri.find("&issuer=Velto&algorithm=SHA1&digits=6&period=30"), std::string::npos) << uri;
  EXPECT_EQ(enabled.json()["backupCodes"].size(), 10u);
  const std::string key = key_from_totp_uri(uri);
  // 20 bytes are 160 bits, or 32 base32 characters of 5 bits each.
  EXPECT_EQ(key.size(), 20u);

  // Not on until the first right code: sign-in is unchanged meanwhile.
  EXPECT_TRUE(sign_in_with_password(*service, account.email, account.password).has_header("set-auth-token"));
  // 120 seconds ahead is four steps of 30, too far off to be accepted, whereas one step ahead is
  // accepted further down.
  Reply wrong = verify("verify-totp", reference_totp(key, unix_now() + 120), bearer(account.session_token));
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.json()["code"], "INVALID_CODE");
  ASSERT_EQ(verify("verify-totp", reference_totp(key, unix_now()), bearer(account.session_token)).status, 200);
  // Once two-factor is on, even the right password must not start a second set-up.
  EXPECT_EQ(post_json(api("/api/auth/two-factor/enable"), {{"password", account.password}}, bearer(account.session_token))
                .json()["code"], "TWO_FACTOR_ALREADY_ENABLED");

  Reply first = sign_in_with_password(*service, account.email, account.password);
  ASSERT_EQ(first.status, 200) << first.body;
  // Compares the whole body, so a user or token field slipping into this reply would fail the test
  // too.
  EXPECT_EQ(first.json(), nlohmann::json({{"twoFactorRedirect", true}, {"twoFactorMethods", {"totp"}}}));
  EXPECT_FALSE(first.has_header("set-auth-token")) << "no session before the second factor";
  const std::string pending = first.header("set-auth-two-factor");
  ASSERT_FALSE(pending.empty());
  const std::string cookie = first.header("set-cookie");
  // The cookie's path limits it to the two-factor routes, so a browser does not send the pending
  // token elsewhere.
  EXPECT_NE(cookie.find(std::string(http::kTwoFactorCookie) + "=" + pending + "; Path=/api/auth/two-factor; HttpOnly"),
            std::string::npos) << cookie;

  // The next step's code (the current one was spent turning two-factor on).
  const std::string code = reference_totp(key, unix_now() + 30);
  Reply done = verify("verify-totp", code, pending_header(pending));
  ASSERT_EQ(done.status, 200) << done.body;
  const std::string session = done.header("set-auth-token");
  ASSERT_FALSE(session.empty());
  EXPECT_EQ(get(api("/api/auth/get-session"), bearer(session)).json()["user"]["email"], account.email);
  // Both the token and the code are spent by now. TWO_FACTOR_EXPIRED shows that the token is
  // judged first; the next check takes a fresh token, which leaves the code as the one reason for
  // INVALID_CODE.
  EXPECT_EQ(verify("verify-totp", code, pending_header(pending)).json()["code"], "TWO_FACTOR_EXPIRED")
      << "the pending token is used up";
  EXPECT_EQ(verify("verify-totp", code, pending_header(pending_token(account))).json()["code"], "INVALID_CODE")
      << "an authenticator code works once";

  // A mailed code is a first factor like the password.
  post_json(api("/api/auth/email-otp/send-verification-otp"), {{"email", account.email}, {"type", "sign-in"}});
  // The mail has to be read after the send request, because latest_mail would otherwise return the
  // earlier verification mail, which holds a link.
  Reply by_code = post_json(api("/api/auth/sign-in/email-otp"),
                            {{"email", account.email}, {"otp", latest_mail(*service, account.email)["code"]}});
  EXPECT_EQ(by_code.json()["twoFactorRedirect"], true) << by_code.body;
  EXPECT_FALSE(by_code.has_header("set-auth-token"));
}

// The first code goes in through the cookie and the later ones through the header, so both ways of
// carrying the pending token are covered.
TEST_F(TwoFactor, BackupCodesWorkOnceAndTheCookieCarriesThePendingToken) {
  TwoFactorAccount tf = with_two_factor("backup@example.com");
  const std::string code = tf.backup_codes.front();
  const std::map<std::string, std::string> by_cookie = {
      {"Cookie", std::string(http::kTwoFactorCookie) + "=" + pending_token(tf.account)}};
  Reply done = verify("verify-backup-code", code, by_cookie);
  ASSERT_EQ(done.status, 200) << done.body;
  EXPECT_FALSE(done.header("set-auth-token").empty());
  // The '=' followed directly by ';' means an empty value, which is how the cookie is emptied.
  EXPECT_NE(done.header("set-cookie").find(std::string(http::kTwoFactorCookie) + "=; Path=/api/auth/two-factor"),
            std::string::npos) << "the pending cookie is cleared";

  // A new pending token is needed, since the first went with the successful sign-in. The old one
  // would give TWO_FACTOR_EXPIRED and prove nothing about the code.
  Reply again = verify("verify-backup-code", code, pending_header(pending_token(tf.account)));
  EXPECT_EQ(again.status, 401);
  EXPECT_EQ(again.json()["code"], "INVALID_CODE") << "a backup code is single-use";
  // Typed in capitals without the dash, the next code still works.
  std::string typed;
  for (char c : tf.backup_codes[1])
    if (c != '-') typed.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  EXPECT_EQ(verify("verify-backup-code", typed, pending_header(pending_token(tf.account))).status, 200);
}

TEST_F(TwoFactor, ThePendingTokenOpensNothingButTheTwoFactorRoutes) {
  TwoFactorAccount tf = with_two_factor("pending@example.com");
  const std::string pending = pending_token(tf.account);
  // The same pending token is offered as a bearer, as the session cookie, as its own cookie and in
  // its own header. None of these may pass for a session, whatever the route.
  const std::map<std::string, std::string> carriers[] = {
      bearer(pending),
      {{"Cookie", std::string(http::kSessionCookie) + "=" + pending}},
      {{"Cookie", std::string(http::kTwoFactorCookie) + "=" + pending}},
      pending_header(pending),
  };
  for (const auto& headers : carriers) {
    const std::string how = headers.begin()->first + ": " + headers.begin()->second.substr(0, 20);
    // get-session is checked apart from the others: without a session its body is JSON null, where
    // the routes below answer 401.
    EXPECT_TRUE(get(api("/api/auth/get-session"), headers).json().is_null()) << how;
    for (const char* path : {"/api/auth/vault-token", "/api/auth/profiles", "/api/auth/confirm/methods",
                             "/api/auth/second-factor-status"})
      EXPECT_EQ(get(api(path), headers).status, 401) << path << " with " << how;
    EXPECT_EQ(get(api("/v1/me"), headers).status, 401) << how;
  }

  // Guessing ends the pending sign-in: the 5th wrong code kills the token, the right one is then too late.
  const std::string right = reference_totp(tf.key, unix_now() + 30);
  // Makes sure the wrong code differs from the right one, even in the rare case that the right one
  // is 000000.
  const std::string wrong = right == "000000" ? "111111" : "000000";
  // The tries are counted per token: wrong codes 1 to 4 give INVALID_CODE, the 5th gives
  // TOO_MANY_ATTEMPTS, and from then on the token looks expired even to the right code. The
  // requests in the loop above must not have used any tries.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(verify("verify-totp", wrong, pending_header(pending)).json()["code"], "INVALID_CODE");
  EXPECT_EQ(verify("verify-totp", wrong, pending_header(pending)).json()["code"], "TOO_MANY_ATTEMPTS");
  EXPECT_EQ(verify("verify-totp", right, pending_header(pending)).json()["code"], "TWO_FACTOR_EXPIRED");
}

TEST_F(TwoFactor, ATrustedDeviceSkipsTheSecondFactorForItsAccountOnly) {
  TwoFactorAccount tf = with_two_factor("trusted@example.com");
  Reply done = verify("verify-totp", reference_totp(tf.key, unix_now() + 30), pending_header(pending_token(tf.account)), true);
  ASSERT_EQ(done.status, 200) << done.body;
  const std::string trust = done.header("set-auth-trust-device");
  ASSERT_FALSE(trust.empty());
  // 2592000 seconds are 30 days. The path is /api/auth, wider than the pending cookie's, because
  // the sign-in route has to receive this cookie.
  EXPECT_NE(done.header("set-cookie").find(std::string(http::kTrustDeviceCookie) + "=" + trust +
                                           "; Path=/api/auth; HttpOnly; SameSite=Lax; Max-Age=2592000"),
            std::string::npos);

  // Tries the token as a header and then as a cookie. The second round also shows that using the
  // token does not spend it. The first element spells out its map type so that the second can be a
  // plain brace list.
  for (const auto& headers : {std::map<std::string, std::string>{{"x-auth-trust-device", trust}},
                              {{"Cookie", std::string(http::kTrustDeviceCookie) + "=" + trust}}}) {
    Reply skipped = sign_in_with_password(*service, tf.account.email, tf.account.password, headers);
    EXPECT_FALSE(skipped.header("set-auth-token").empty()) << headers.begin()->first << ": " << skipped.body;
  }
  // Another account with two-factor on gains nothing from this device's token.
  TwoFactorAccount other = with_two_factor("untrusted@example.com");
  // The other account also has two-factor on; without it the sign-in would succeed anyway and say
  // nothing about the trust token.
  Reply refused = sign_in_with_password(*service, other.account.email, other.account.password, {{"x-auth-trust-device", trust}});
  EXPECT_EQ(refused.json()["twoFactorRedirect"], true);
  EXPECT_EQ(sign_in_with_password(*service, tf.account.email, tf.account.password).json()["twoFactorRedirect"], true)
      << "without the token the second factor is asked again";
}

TEST_F(TwoFactor, ConfirmationTurnsA403IntoSuccess) {
  TwoFactorAccount tf = with_two_factor("confirm@example.com");
  // A new session: turning two-factor on confirmed the old one.
  Reply signed_in = verify("verify-backup-code", tf.backup_codes[0], pending_header(pending_token(tf.account)));
  // Signing in with a backup code completes the second factor but does not confirm the session,
  // which is why the first disable below gets a 403.
  const auto session = bearer(signed_in.header("set-auth-token"));
  // JSON arrays compare in order, so this fixes the order of the methods as well as the set.
  EXPECT_EQ(get(api("/api/auth/confirm/methods"), session).json()["methods"],
            nlohmann::json({"password", "totp", "sign-in"}));

  const nlohmann::json disable_body = {{"password", tf.account.password}};
  // The body already holds the right password and is still refused: confirmation belongs to the
  // session and has to come from the confirm route first.
  Reply refused = post_json(api("/api/auth/two-factor/disable"), disable_body, session);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.json()["code"], "CONFIRMATION_REQUIRED");
  Reply wrong = post_json(api("/api/auth/confirm/password"), {{"password", "not it at all"}}, session);
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(post_json(api("/api/auth/two-factor/disable"), disable_body, session).status, 403) << "a wrong password confirms nothing";
  ASSERT_EQ(post_json(api("/api/auth/confirm/password"), {{"password", tf.account.password}}, session).status, 200);
  // Same body and same session as the refused request; the confirmation in between is the one
  // thing that changed.
  Reply repeated = post_json(api("/api/auth/two-factor/disable"), disable_body, session);
  ASSERT_EQ(repeated.status, 200) << repeated.body;

  // The session outlives the switch-off, and totp drops out of the list because there is no
  // authenticator left to ask.
  EXPECT_EQ(get(api("/api/auth/confirm/methods"), session).json()["methods"], nlohmann::json({"password", "sign-in"}));
  EXPECT_TRUE(sign_in_with_password(*service, tf.account.email, tf.account.password).has_header("set-auth-token"))
      << "two-factor is off";
}

TEST_F(TwoFactor, AnAuthenticatorCodeAlsoConfirmsASignedInSession) {
  TwoFactorAccount tf = with_two_factor("totp-confirm@example.com");
  // A backup code is used here on purpose of the time steps: set-up spent the current one, and
  // signing in with an authenticator code would spend the next, which the confirmation below
  // needs.
  Reply signed_in = verify("verify-backup-code", tf.backup_codes[0], pending_header(pending_token(tf.account)));
  const auto session = bearer(signed_in.header("set-auth-token"));
  EXPECT_EQ(post_json(api("/api/auth/two-factor/disable"), {{"password", tf.account.password}}, session).status, 403);
  // With a session bearer and two-factor already on, verify-totp acts as a confirmation, and the
  // disable refused a line earlier then goes through.
  ASSERT_EQ(verify("verify-totp", reference_totp(tf.key, unix_now() + 30), session).status, 200);
  EXPECT_EQ(post_json(api("/api/auth/two-factor/disable"), {{"password", tf.account.password}}, session).status, 200);
}

TEST_F(TwoFactor, SecondFactorStatusAsksPasswordUsersWithoutOne) {
  Account account = verified_account(*service, "status@example.com");
  // The auto return type makes a copy of the JSON value, so the result does not refer into the
  // temporary reply.
  auto required = [&](const std::string& token) {
    return get(api("/api/auth/second-factor-status"), bearer(token)).json()["required"];
  };
  EXPECT_EQ(required(account.session_token), true);
  Reply enabled = post_json(api("/api/auth/two-factor/enable"), {{"password", account.password}}, bearer(account.session_token));
  const std::string key = key_from_totp_uri(enabled.json()["totpURI"]);
  EXPECT_EQ(required(account.session_token), true) << "set-up begun is not set-up done";
  // The status is not checked here; a refused code would show in the next line, where required
  // would still be true.
  verify("verify-totp", reference_totp(key, unix_now()), bearer(account.session_token));
  EXPECT_EQ(required(account.session_token), false);

  // Signed in with a mailed code: not asked.
  post_json(api("/api/auth/email-otp/send-verification-otp"), {{"email", "code-user@example.com"}, {"type", "sign-in"}});
  // This address never went through sign-up, so its account has no password. Should the sign-in
  // fail, the reply would carry no false value for required, and the check below would fail too.
  Reply by_code = post_json(api("/api/auth/sign-in/email-otp"),
                            {{"email", "code-user@example.com"}, {"otp", latest_mail(*service, "code-user@example.com")["code"]}});
  EXPECT_EQ(required(by_code.header("set-auth-token")), false);

  // A second process with the default configuration runs beside the shared one until the test
  // ends. The fixture's api() points at the shared one, so the URL is built from plain.api().
  ServiceProcess plain;  // without --require-second-factor nobody is nagged
  Account local = verified_account(plain, "local@example.com");
  EXPECT_EQ(get(plain.api() + "/api/auth/second-factor-status", bearer(local.session_token)).json()["required"], false);
}

// Signing in by mailed code gives an account without a password. The empty password sent to enable
// must be answered with PASSWORD_NOT_SET, not treated as a match or a mistyped password, and
// signing in again is the one confirmation on offer.
TEST_F(TwoFactor, AccountsWithoutAPasswordCannotStartSetUp) {
  post_json(api("/api/auth/email-otp/send-verification-otp"), {{"email", "nopass@example.com"}, {"type", "sign-in"}});
  Reply by_code = post_json(api("/api/auth/sign-in/email-otp"),
                            {{"email", "nopass@example.com"}, {"otp", latest_mail(*service, "nopass@example.com")["code"]}});
  const auto session = bearer(by_code.header("set-auth-token"));
  EXPECT_EQ(post_json(api("/api/auth/two-factor/enable"), {{"password", ""}}, session).json()["code"], "PASSWORD_NOT_SET");
  EXPECT_EQ(get(api("/api/auth/confirm/methods"), session).json()["methods"], nlohmann::json({"sign-in"}));
}

// Reads in binary so that the raw key's bytes can be searched for unchanged. A file that cannot be
// opened gives an empty string instead of an error.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// First sends secrets of each kind through the running service, then searches its log and database
// files for them. The sign-in, the confirmation and the mailed code have to come before the files
// are read, or there would be nothing to find.
TEST_F(TwoFactor, SecretsStayOutOfTheLogAndTheDatabase) {
  TwoFactorAccount tf = with_two_factor("secrets@example.com");
  const std::string pending = pending_token(tf.account);
  // Asks for a trusted device so that a trust token exists to search for.
  Reply done = verify("verify-totp", reference_totp(tf.key, unix_now() + 30), pending_header(pending), true);
  ASSERT_EQ(done.status, 200);
  post_json(api("/api/auth/confirm/password"), {{"password", tf.account.password}}, bearer(done.header("set-auth-token")));

  post_json(api("/api/auth/email-otp/send-verification-otp"), {{"email", tf.account.email}, {"type", "sign-in"}});
  const std::string mailed_code = latest_mail(*service, tf.account.email)["code"];

  // Cuts out the secret as the user sees it, between "secret=" and the first '&'. The raw key is
  // searched for as well, since either form would be enough to compute codes.
  const std::string base32_secret = tf.uri.substr(tf.uri.find("secret=") + 7, tf.uri.find('&') - tf.uri.find("secret=") - 7);
  std::vector<std::string> secrets = {tf.account.password, tf.account.session_token, done.header("set-auth-token"),
                                      pending, done.header("set-auth-trust-device"), base32_secret, tf.key};
  secrets.insert(secrets.end(), tf.backup_codes.begin(), tf.backup_codes.end());
  // A six-digit code's plain hash would give the code away to anyone who tries all of them.
  secrets.push_back(crypto::token_digest(tf.account.email + ":" + mailed_code));
  const std::string log = service->log();
  // SQLite keeps recent commits in the -wal file until a checkpoint, so with the service still
  // running the main file alone could miss the newest rows.
  const std::string stored = file_text(service->data_dir() / "velto.db") + file_text(service->data_dir() / "velto.db-wal");
  // Without this, unreadable files would make the database searches pass with nothing searched.
  ASSERT_FALSE(stored.empty());
  for (const std::string& secret : secrets) {
    // find matches an empty string at position 0, so a secret that was never issued would be
    // reported as leaked. Stopping here names the real cause.
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(log.find(secret), std::string::npos) << "in the log: " << secret;
    EXPECT_EQ(stored.find(secret), std::string::npos) << "in the database: " << secret;
  }
}

}  // namespace
}  // namespace velto::test

namespace velto::test {
namespace {

// Every password sign-in hands out a new pending token with its own five tries; the account's
// limit must count the wrong codes of all of them together.
TEST(SecondFactorLimit, WrongCodesCountAgainstTheAccountAcrossSignIns) {
  // Runs its own service because it needs a low limit of 5 failures. The 600-second window is long
  // enough that the count does not start over in mid-test.
  ServiceProcess service(ServiceProcess::Config{
      true, {"--password-failures-per-window", "5", "--rate-window-seconds", "600"}, {}});
  Account account = verified_account(service, "guessed@example.com");
  Reply enabled = post_json(service.api() + "/api/auth/two-factor/enable", {{"password", account.password}},
                            bearer(account.session_token));
  ASSERT_EQ(enabled.status, 200) << enabled.body;
  const std::string key = key_from_totp_uri(enabled.json()["totpURI"]);
  ASSERT_EQ(post_json(service.api() + "/api/auth/two-factor/verify-totp", {{"code", reference_totp(key, unix_now())}},
                      bearer(account.session_token)).status, 200);

  auto try_code = [&](const std::string& pending, const std::string& code) {
    return post_json(service.api() + "/api/auth/two-factor/verify-totp", {{"code", code}}, {{"x-auth-two-factor", pending}});
  };
  // 3600 seconds ahead is 120 steps, far outside what is accepted. The same wrong code serves for
  // all the guesses.
  const std::string wrong = reference_totp(key, unix_now() + 3600);
  std::string pending;
  for (int sign_in = 0; sign_in < 3; ++sign_in) {
    Reply first_factor = sign_in_with_password(service, account.email, account.password);
    ASSERT_EQ(first_factor.json()["twoFactorRedirect"], true) << "sign-in " << sign_in << ": " << first_factor.body;
    pending = first_factor.header("set-auth-two-factor");
    // Two guesses, two more, then one make five for the account. Each token stays well below its
    // own limit, so TOO_MANY_ATTEMPTS cannot answer before the account's limit does.
    for (int guess = 0; guess < (sign_in < 2 ? 2 : 1); ++guess)
      EXPECT_EQ(try_code(pending, wrong).json()["code"], "INVALID_CODE") << "sign-in " << sign_in << ", guess " << guess;
  }
  // Five wrong codes in all, though no pending token has had more than two.
  Reply held = try_code(pending, reference_totp(key, unix_now() + 30));
  EXPECT_EQ(held.status, 429) << held.body;
  EXPECT_EQ(held.json()["code"], "RATE_LIMITED");
  EXPECT_FALSE(held.has_header("set-auth-token"));
  EXPECT_EQ(sign_in_with_password(service, account.email, account.password).status, 429)
      << "and the password waits as well: both guard the same account";
}

TEST(Confirmation, GoesStaleAfterTheConfirmWindow) {
  // A window of one second keeps the wait short; the sleep of 1100 ms below passes it by 100 ms.
  ServiceProcess service(ServiceProcess::Config{true, {"--confirm-window-seconds", "1"}, {}});
  Account account = verified_account(service, "stale@example.com");
  Reply confirmed = post_json(service.api() + "/api/auth/confirm/password", {{"password", account.password}},
                            bearer(account.session_token));
  ASSERT_EQ(confirmed.status, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  // The id belongs to no passkey of this account. Stale, the request gets 403; freshly confirmed,
  // the same request gets 404. So the confirmation is checked before the lookup, and nothing is
  // deleted either way.
  Reply stale = post_json(service.api() + "/api/auth/passkey/delete-passkey", {{"id", "01ARZ3NDEKTSV4RRFFQ69G5FAV"}},
                          bearer(account.session_token));
  EXPECT_EQ(stale.status, 403);
  EXPECT_EQ(stale.json()["code"], "CONFIRMATION_REQUIRED");
  // The delete must follow within the one-second window, so nothing slow may be put between these
  // two requests.
  post_json(service.api() + "/api/auth/confirm/password", {{"password", account.password}}, bearer(account.session_token));
  EXPECT_EQ(post_json(service.api() + "/api/auth/passkey/delete-passkey", {{"id", "01ARZ3NDEKTSV4RRFFQ69G5FAV"}},
                      bearer(account.session_token)).status, 404) << "fresh again: on to the passkey lookup";
}

}  // namespace
}  // namespace velto::test
