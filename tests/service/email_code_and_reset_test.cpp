// Sign-in with a mailed code, and the forgotten-password path from mail to new password.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "test_accounts.h"

namespace velto::test {
namespace {

// Drives sign-in by mailed code and password reset from the outside: a test asks the service for a
// mail, reads the code or link back from the dev mailbox, and returns it through the API. The
// tests on this fixture share one service with its accounts and mail, so each uses addresses that
// no other test touches; otherwise codes and tries would mix. The limit tests start services of
// their own, because limits and lifetimes are set at the start and one test's counts must not use
// up another's.
class MailedSignIn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = new ServiceProcess(); }
  static void TearDownTestSuite() { delete service; }
  static std::string api(const std::string& path) { return service->api() + path; }
  static std::size_t mails_to(const std::string& email) {
    return get(api("/dev/mailbox?to=" + email)).json()["data"].size();
  }
  // EXPECT and not ASSERT, because gtest's fatal assertions compile only in functions that return
  // void. A refused request is therefore reported, and the mailbox is read all the same.
  static std::string send_code(const std::string& email) {
    EXPECT_EQ(post_json(api("/api/auth/email-otp/send-verification-otp"), {{"email", email}, {"type", "sign-in"}}).status, 200);
    return latest_mail(*service, email)["code"].get<std::string>();
  }
  static Reply sign_in_with(const std::string& email, const std::string& code) {
    return post_json(api("/api/auth/sign-in/email-otp"), {{"email", email}, {"otp", code}});
  }
  static ServiceProcess* service;
};
ServiceProcess* MailedSignIn::service = nullptr;

// A fixed wrong code would now and then be the right one. This result differs from its input:
// 000000 gives 111111, everything else gives 000000.
std::string wrong(const std::string& code) { return code == "000000" ? "111111" : "000000"; }

TEST_F(MailedSignIn, CodeSignsInOnceAndVerifiesTheAddress) {
  // Never verified: a code from the mailbox proves the address too.
  post_json(api("/api/auth/sign-up/email"), {{"name", "Coder"}, {"email", "code@example.com"}, {"password", "long enough"}});
  const std::string code = send_code("code@example.com");
  ASSERT_EQ(code.size(), 6u);
  EXPECT_NE(latest_mail(*service, "code@example.com")["text"].get<std::string>().find(code), std::string::npos);

  // One wrong try must not spend the code: the next line still signs in with it, and with the
  // address in capitals, so case does not matter either.
  EXPECT_EQ(sign_in_with("code@example.com", wrong(code)).json()["code"], "INVALID_OTP");
  Reply signed_in = sign_in_with("CODE@example.com", code);
  ASSERT_EQ(signed_in.status, 200) << signed_in.body;
  EXPECT_FALSE(signed_in.header("set-auth-token").empty());
  EXPECT_EQ(signed_in.json()["user"]["emailVerified"], true);
  EXPECT_EQ(sign_in_with("code@example.com", code).json()["code"], "INVALID_OTP") << "a code works once";
}

// Someone who signs up a stranger's address never proves it; when its owner later proves it
// with a code, the password that someone chose must not stay a way into the owner's account.
TEST_F(MailedSignIn, ACodeKeepsTheOwnersPasswordButNotOneChosenBeforeTheAddressWasProven) {
  // This owner proves the address before asking for a code; the second account is signed up but
  // its link is never opened. That is the difference the table below turns on.
  verified_account(*service, "owner@example.com", "the owner's own");
  ASSERT_EQ(post_json(api("/api/auth/sign-up/email"),
                      {{"name", "Not Me"}, {"email", "taken-early@example.com"}, {"password", "the stranger's"}}).status,
            200);
  const struct Case {
    const char* email;
    const char* password;
    int password_sign_in;
  } cases[] = {
      {"owner@example.com", "the owner's own", 200},
      {"taken-early@example.com", "the stranger's", 401},
  };
  for (const Case& c : cases) {
    // The code sign-in comes first, as it is the step that drops an unproven password; the
    // password try after it shows the result.
    Reply signed_in = sign_in_with(c.email, send_code(c.email));
    ASSERT_EQ(signed_in.status, 200) << c.email << ": " << signed_in.body;
    EXPECT_EQ(signed_in.json()["user"]["emailVerified"], true) << c.email;
    EXPECT_EQ(sign_in_with_password(*service, c.email, c.password).status, c.password_sign_in) << c.email;
    const auto methods = get(api("/api/auth/confirm/methods"), bearer(signed_in.header("set-auth-token"))).json()["methods"];
    EXPECT_EQ(std::count(methods.begin(), methods.end(), "password"), c.password_sign_in == 200 ? 1 : 0)
        << c.email << ": " << methods;
  }
}

TEST_F(MailedSignIn, ThreeWrongTriesEndTheCode) {
  verified_account(*service, "tries@example.com");
  const std::string code = send_code("tries@example.com");
  // The third wrong try is still answered INVALID_OTP; the lock shows on the fourth, which is
  // refused although its code is right.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sign_in_with("tries@example.com", wrong(code)).json()["code"], "INVALID_OTP");
  Reply locked = sign_in_with("tries@example.com", code);
  EXPECT_EQ(locked.status, 403);
  EXPECT_EQ(locked.json()["code"], "TOO_MANY_ATTEMPTS");
  const std::string fresh = send_code("tries@example.com");
  EXPECT_EQ(sign_in_with("tries@example.com", fresh).status, 200) << "a new code starts over";
}

TEST_F(MailedSignIn, ACodeForANewAddressMakesAVerifiedAccountWithoutPassword) {
  // No account exists yet, and a code is sent all the same. The sign-in below creates the account,
  // named after the part before the @.
  const std::string code = send_code("newcomer@example.com");
  Reply signed_in = sign_in_with("newcomer@example.com", code);
  ASSERT_EQ(signed_in.status, 200) << signed_in.body;
  EXPECT_EQ(signed_in.json()["user"]["emailVerified"], true);
  EXPECT_EQ(signed_in.json()["user"]["name"], "newcomer");
  const auto session = bearer(signed_in.header("set-auth-token"));
  EXPECT_EQ(get(api("/api/auth/profiles"), session).json()["profiles"][0]["name"], "Personal");
  EXPECT_EQ(get(api("/api/auth/vault-token"), session).status, 200);
  // No password was ever set, so none (not even an empty one) signs in.
  for (const char* password : {"", "anything at all"})
    EXPECT_NE(post_json(api("/api/auth/sign-in/email"), {{"email", "newcomer@example.com"}, {"password", password}}).status, 200);
  // Setting one goes through the reset link.
  EXPECT_EQ(post_json(api("/api/auth/request-password-reset"), {{"email", "newcomer@example.com"}}).status, 200);
  EXPECT_EQ(latest_mail(*service, "newcomer@example.com")["subject"], "Reset your password");
}

TEST_F(MailedSignIn, UnknownAddressesGetNoResetMail) {
  // The reply is the same 200 as for a known address, so its status does not tell whether an
  // account exists; the mailbox shows the difference.
  EXPECT_EQ(post_json(api("/api/auth/request-password-reset"), {{"email", "nobody@example.com"}}).status, 200);
  EXPECT_EQ(mails_to("nobody@example.com"), 0u);
  EXPECT_EQ(sign_in_with("nobody@example.com", "123456").json()["code"], "INVALID_OTP") << "no code was sent";
}

TEST_F(MailedSignIn, PasswordResetFromMailToNewPassword) {
  Account account = verified_account(*service, "reset@example.com");
  ASSERT_EQ(post_json(api("/api/auth/request-password-reset"),
                      {{"email", account.email}, {"redirectTo", service->web() + "/#/reset"}}).status, 200);
  nlohmann::json mail = latest_mail(*service, account.email);
  EXPECT_EQ(mail["subject"], "Reset your password");

  // send() does not follow redirects, so the 302 and its location can be read here.
  Reply opened = get(mail["link"].get<std::string>());
  ASSERT_EQ(opened.status, 302);
  const std::string location = opened.header("location");
  const std::string prefix = service->web() + "/?token=";
  ASSERT_EQ(location.compare(0, prefix.size(), prefix), 0) << location;
  // The token runs from the end of the prefix up to the #. With a prefix of 30 characters and the
  // # at 62, that is 32 characters from position 30. The query has to come before the fragment, or
  // the token would be part of the fragment.
  const std::string token = location.substr(prefix.size(), location.find('#') - prefix.size());
  EXPECT_EQ(location.substr(location.find('#')), "#/reset");

  EXPECT_EQ(post_json(api("/api/auth/reset-password"), {{"token", token}, {"newPassword", "short"}}).status, 400)
      << "a refused password leaves the link usable";
  ASSERT_EQ(post_json(api("/api/auth/reset-password"), {{"token", token}, {"newPassword", "a brand new one"}}).status, 200);
  Reply reused = post_json(api("/api/auth/reset-password"), {{"token", token}, {"newPassword", "another new one"}});
  EXPECT_EQ(reused.status, 400);
  EXPECT_EQ(reused.json()["code"], "INVALID_TOKEN");
  // Opening the spent link still redirects to the page, but with an error in place of the token,
  // ahead of the same fragment.
  EXPECT_EQ(get(mail["link"].get<std::string>()).header("location"), service->web() + "/?error=INVALID_TOKEN#/reset");

  EXPECT_EQ(get(api("/api/auth/vault-token"), bearer(account.session_token)).status, 401) << "old sessions end";
  EXPECT_EQ(post_json(api("/api/auth/sign-in/email"), {{"email", account.email}, {"password", account.password}}).status, 401);
  EXPECT_EQ(post_json(api("/api/auth/sign-in/email"), {{"email", account.email}, {"password", "a brand new one"}}).status, 200);

  // The log carries the link only in its mail line.
  const std::string log = service->log();
  const auto first = log.find(token);
  ASSERT_NE(first, std::string::npos);
  // The search resumes just past the first hit. The token has by now also travelled in the
  // redirect and in the reset posts, so logging it from any of those would give a second hit.
  EXPECT_EQ(log.find(token, first + token.size()), std::string::npos) << "a token outside the mail line";
}

// Settings shortened the way a --dev start for tests does.
TEST(MailedSignInLimits, CodesExpire) {
  ServiceProcess service(ServiceProcess::Config{true, {"--otp-ttl-seconds", "1"}, {}});
  post_json(service.api() + "/api/auth/email-otp/send-verification-otp", {{"email", "late@example.com"}, {"type", "sign-in"}});
  nlohmann::json mail = latest_mail(service, "late@example.com");
  // The text gives whole minutes, so a lifetime of 1 second reads as 1 minute rather than 0.
  EXPECT_NE(mail["text"].get<std::string>().find("It expires in 1 minute."), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  Reply expired = post_json(service.api() + "/api/auth/sign-in/email-otp", {{"email", "late@example.com"}, {"otp", mail["code"]}});
  EXPECT_EQ(expired.status, 400);
  EXPECT_EQ(expired.json()["code"], "OTP_EXPIRED");
  EXPECT_FALSE(expired.has_header("set-auth-token"));
}

// Sign-ups and link mails, each limited per address and per client: two for an address,
// three for the (one, loopback) client of the test.
TEST(MailedSignInLimits, SignUpsAndLinkMailsAreLimitedPerAddressAndPerClient) {
  const struct Kind {
    const char* what;
    const char* path;
    std::function<nlohmann::json(const std::string& email)> body;
    bool signs_up_first;  // the address needs an account for a mail to go out
  } kinds[] = {
      {"sign-up", "/api/auth/sign-up/email",
       [](const std::string& email) { return nlohmann::json{{"name", "N"}, {"email", email}, {"password", "long enough"}}; },
       false},
      {"verification link", "/api/auth/send-verification-email",
       [](const std::string& email) { return nlohmann::json{{"email", email}}; }, true},
      {"reset link", "/api/auth/request-password-reset",
       [](const std::string& email) { return nlohmann::json{{"email", email}}; }, true},
  };
  for (const Kind& kind : kinds) {
    // A new service for each kind starts the counts at zero. The requests all come from one
    // client, so no kind can use up another's allowance of three.
    ServiceProcess service(ServiceProcess::Config{
        true, {"--link-mails-per-window", "2", "--client-sends-per-window", "3", "--rate-window-seconds", "600"}, {}});
    auto ask = [&](const std::string& email) { return post_json(service.api() + kind.path, kind.body(email)); };
    auto mails_to = [&](const std::string& email) {
      return get(service.api() + "/dev/mailbox?to=" + email).json()["data"].size();
    };
    // This sign-up must not count against the link mails: with a limit of two, the second request
    // below would otherwise get 429.
    if (kind.signs_up_first) {
      ASSERT_EQ(post_json(service.api() + "/api/auth/sign-up/email",
                          {{"name", "A"}, {"email", "a@example.com"}, {"password", "long enough"}}).status, 200);
    }
    // Not 429 rather than 200, because a repeated sign-up may be answered differently; only the
    // limit matters here.
    EXPECT_NE(ask("a@example.com").status, 429) << kind.what;
    EXPECT_NE(ask("a@example.com").status, 429) << kind.what;
    // Kept as a baseline because the number can differ by kind: for the link kinds, the sign-up
    // above has already mailed this address.
    const std::size_t mails = mails_to("a@example.com");
    Reply address_held = ask("A@example.com");
    EXPECT_EQ(address_held.status, 429) << kind.what << ": the address's third";
    EXPECT_EQ(address_held.json()["code"], "RATE_LIMITED") << kind.what;
    // The window is 600 seconds and began moments ago; the 10 seconds of slack allow for a slow
    // run.
    EXPECT_GT(std::stoi(address_held.header("retry-after")), 590) << kind.what;
    EXPECT_EQ(mails_to("a@example.com"), mails) << kind.what << ": nothing mailed past the limit";
    // The request refused for its address must not count for the client. Two were accepted so far,
    // so this is the third and passes, and the next address is the fourth and is refused. Were
    // that refusal counted, this one would already be the fourth.
    EXPECT_NE(ask("b@example.com").status, 429) << kind.what << ": another address, the client's third";
    EXPECT_EQ(ask("c@example.com").status, 429) << kind.what << ": the client's fourth";
    EXPECT_EQ(mails_to("c@example.com"), 0u) << kind.what;
  }
}

// A password sign-in of an unverified address mails a fresh link, within the same limit; past
// it the answer is still "verify your email", and the links sent before still work.
TEST(MailedSignInLimits, AnUnverifiedSignInPastTheLinkLimitMailsNothingMore) {
  ServiceProcess service(ServiceProcess::Config{true, {"--link-mails-per-window", "2", "--rate-window-seconds", "600"}, {}});
  ASSERT_EQ(post_json(service.api() + "/api/auth/sign-up/email",
                      {{"name", "U"}, {"email", "u@example.com"}, {"password", "long enough"}}).status, 200);
  auto mails = [&] { return get(service.api() + "/dev/mailbox?to=u@example.com").json()["data"].size(); };
  // The sign-up has mailed one link. Sign-ins one and two each add a fresh one, giving 2 and 3;
  // the third is past the limit of two and leaves the count at 3. So the sign-up's own mail is
  // outside the limit.
  const std::size_t expected_mails[] = {2, 3, 3};
  for (std::size_t expected : expected_mails) {
    Reply reply = sign_in_with_password(service, "u@example.com", "long enough");
    EXPECT_EQ(reply.status, 403) << reply.body;
    EXPECT_EQ(reply.json()["code"], "EMAIL_NOT_VERIFIED");
    EXPECT_EQ(mails(), expected);
  }
  // Opening the link needs no session and verifies the address, so the same password that got 403
  // three times is then accepted.
  EXPECT_EQ(get(latest_mail(service, "u@example.com")["link"].get<std::string>()).status, 302);
  EXPECT_EQ(sign_in_with_password(service, "u@example.com", "long enough").status, 200);
}

TEST(MailedSignInLimits, SendingAndPasswordGuessingAreRateLimitedPerAddress) {
  ServiceProcess service(ServiceProcess::Config{
      true, {"--code-sends-per-window", "2", "--password-failures-per-window", "3", "--rate-window-seconds", "600",
             "--otp-max-attempts", "5"}, {}});
  auto send_code = [&](const std::string& email) {
    return post_json(service.api() + "/api/auth/email-otp/send-verification-otp", {{"email", email}, {"type", "sign-in"}});
  };
  EXPECT_EQ(send_code("flood@example.com").status, 200);
  EXPECT_EQ(send_code("flood@example.com").status, 200);
  Reply limited = send_code("FLOOD@example.com");
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.json()["code"], "RATE_LIMITED");
  EXPECT_EQ(limited.json()["message"], "Too many tries. Wait a few minutes and try again.");
  const int retry_after = std::stoi(limited.header("retry-after"));
  EXPECT_GT(retry_after, 590);
  EXPECT_LE(retry_after, 600);
  EXPECT_EQ(get(service.api() + "/dev/mailbox?to=flood@example.com").json()["data"].size(), 2u);
  EXPECT_EQ(send_code("someone-else@example.com").status, 200) << "other addresses are not held up";

  // Five tries per code here, so only the per-code limit's setting decides when it ends.
  const std::string code = latest_mail(service, "flood@example.com")["code"];
  const std::string wrong = code == "000000" ? "111111" : "000000";
  // The fifth wrong try still gets INVALID_OTP; the right code then comes as the sixth and is
  // refused.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(post_json(service.api() + "/api/auth/sign-in/email-otp", {{"email", "flood@example.com"}, {"otp", wrong}})
                  .json()["code"], "INVALID_OTP");
  EXPECT_EQ(post_json(service.api() + "/api/auth/sign-in/email-otp", {{"email", "flood@example.com"}, {"otp", code}})
                .json()["code"], "TOO_MANY_ATTEMPTS");

  Account account = verified_account(service, "guess@example.com");
  // Three failures reach the limit, each still a plain 401; the fourth try is the first to get
  // 429.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(sign_in_with_password(service, account.email, "wrong guess " + std::to_string(i)).status, 401);
  Reply blocked = sign_in_with_password(service, account.email, account.password);
  EXPECT_EQ(blocked.status, 429) << "even the right password waits once the address is being guessed";
  EXPECT_FALSE(blocked.has_header("set-auth-token"));
  // "Confirm it's you" counts against the same address.
  EXPECT_EQ(post_json(service.api() + "/api/auth/confirm/password", {{"password", account.password}},
                      bearer(account.session_token)).status, 429);
}

}  // namespace
}  // namespace velto::test
