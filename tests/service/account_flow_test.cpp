// Sign-up to sign-out through the real service: mail, verification, both ways of carrying
// the session (cookie and bearer), the access token and its use on /v1, and a sign-up that
// is still hashing when the service is stopped.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "http/cookies.h"
#include "test_accounts.h"

namespace velto::test {
namespace {

class AccountFlow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = new ServiceProcess(); }
  static void TearDownTestSuite() { delete service; }
  static std::string api(const std::string& path) { return service->api() + path; }
  static ServiceProcess* service;
};
ServiceProcess* AccountFlow::service = nullptr;

TEST_F(AccountFlow, SignUpVerifySignInUseTokenAndSignOut) {
  const std::string email = "flow@example.com";
  Reply signed_up = post_json(api("/api/auth/sign-up/email"),
                              {{"name", "Flo"}, {"email", "  Flow@Example.com "}, {"password", "long enough"}});
  ASSERT_EQ(signed_up.status, 200) << signed_up.body;
  EXPECT_TRUE(signed_up.json()["token"].is_null());
  EXPECT_EQ(signed_up.json()["user"]["email"], email);
  EXPECT_FALSE(signed_up.has_header("set-auth-token")) << "no session before the address is verified";

  // Unverified: refused with the code the client switches views on, and a fresh link is mailed.
  Reply early = post_json(api("/api/auth/sign-in/email"), {{"email", email}, {"password", "long enough"}});
  EXPECT_EQ(early.status, 403);
  EXPECT_EQ(early.json()["code"], "EMAIL_NOT_VERIFIED");
  nlohmann::json mail = latest_mail(*service, email);
  ASSERT_FALSE(mail.is_null());
  EXPECT_EQ(mail["subject"], "Verify your email");
  const std::string link = mail["link"];
  EXPECT_NE(service->log().find("mail to " + email + ": Verify your email: "), std::string::npos);

  Reply verified = get(link);
  ASSERT_EQ(verified.status, 302);
  EXPECT_EQ(verified.header("location"), service->web() + "/?from=verify-email");
  Reply reused = get(link);
  EXPECT_EQ(reused.header("location"), service->web() + "/?from=verify-email&error=INVALID_TOKEN") << "a link works once";

  Reply signed_in = post_json(api("/api/auth/sign-in/email"), {{"email", email}, {"password", "long enough"}});
  ASSERT_EQ(signed_in.status, 200) << signed_in.body;
  const std::string token = signed_in.header("set-auth-token");
  ASSERT_FALSE(token.empty());
  const std::string cookie = signed_in.header("set-cookie");
  EXPECT_NE(cookie.find("velto_session=" + token), std::string::npos);
  for (const char* attribute : {"HttpOnly", "SameSite=Lax", "Path=/"})
    EXPECT_NE(cookie.find(attribute), std::string::npos) << attribute;

  // The same session through the bearer (shell) and the cookie (browser).
  for (const auto& headers : {bearer(token), std::map<std::string, std::string>{
                                                 {"Cookie", std::string("other=1; ") + http::kSessionCookie + "=" + token}}}) {
    Reply session = get(api("/api/auth/get-session"), headers);
    ASSERT_EQ(session.status, 200);
    EXPECT_EQ(session.json()["user"]["email"], email);
    EXPECT_TRUE(session.json()["session"]["id"].is_string());
  }

  Reply vault = get(api("/api/auth/vault-token"), bearer(token));
  ASSERT_EQ(vault.status, 200);
  const std::string jwt = vault.json()["token"];
  Reply me = get(api("/v1/me"), bearer(jwt));
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.json()["success"], true);
  EXPECT_EQ(me.json()["data"]["user_id"], signed_up.json()["user"]["id"]);
  Reply profiles = get(api("/api/auth/profiles"), bearer(token));
  EXPECT_EQ(me.json()["data"]["profile_id"], profiles.json()["activeProfileId"]);

  Reply signed_out = post_json(api("/api/auth/sign-out"), nlohmann::json::object(), bearer(token));
  EXPECT_EQ(signed_out.status, 200);
  EXPECT_NE(signed_out.header("set-cookie").find("Max-Age=0"), std::string::npos);
  Reply after = get(api("/api/auth/vault-token"), bearer(token));
  EXPECT_EQ(after.status, 401);
  EXPECT_EQ(after.json()["error"]["code"], "UNAUTHORIZED");
  EXPECT_TRUE(get(api("/api/auth/get-session"), bearer(token)).json().is_null());

  const std::string log = service->log();
  for (const std::string& secret : {std::string("long enough"), token, jwt})
    EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds a secret";
  EXPECT_NE(log.find("GET /v1/me 200 "), std::string::npos);
}

TEST_F(AccountFlow, RefusesWrongPasswordsAndTakenAddresses) {
  Account account = verified_account(*service, "taken@example.com");
  struct Case {
    const char* what;
    const char* path;
    nlohmann::json body;
    int status;
    const char* code;
  } cases[] = {
      {"wrong password", "/api/auth/sign-in/email", {{"email", account.email}, {"password", "not the password"}}, 401,
       "INVALID_EMAIL_OR_PASSWORD"},
      {"unknown address", "/api/auth/sign-in/email", {{"email", "nobody@example.com"}, {"password", "whatever1"}}, 401,
       "INVALID_EMAIL_OR_PASSWORD"},
      {"taken address", "/api/auth/sign-up/email",
       {{"name", "Again"}, {"email", "TAKEN@example.com"}, {"password", "long enough"}}, 422, "USER_ALREADY_EXISTS"},
      {"short password", "/api/auth/sign-up/email", {{"name", "A"}, {"email", "new@example.com"}, {"password", "short"}},
       400, "PASSWORD_TOO_SHORT"},
      {"blank name", "/api/auth/sign-up/email", {{"name", "  "}, {"email", "new@example.com"}, {"password", "long enough"}},
       400, "INVALID_NAME"},
      {"not an address", "/api/auth/sign-up/email", {{"name", "A"}, {"email", "no-at-sign"}, {"password", "long enough"}},
       400, "INVALID_EMAIL"},
  };
  for (const Case& c : cases) {
    Reply reply = post_json(api(c.path), c.body);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    EXPECT_EQ(reply.json()["code"], c.code) << c.what;
    EXPECT_EQ(reply.json()["error"]["code"], c.code) << c.what;
    EXPECT_FALSE(reply.has_header("set-auth-token")) << c.what;
  }
}

TEST_F(AccountFlow, SimultaneousSignUpsForOneAddressMakeOneAccount) {
  // Password routes run on worker threads, so these really do overlap.
  std::vector<int> statuses(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < statuses.size(); ++i)
    threads.emplace_back([&, i] {
      statuses[i] = post_json(api("/api/auth/sign-up/email"),
                              {{"name", "Twin"}, {"email", "twin@example.com"}, {"password", "long enough"}}).status;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 422), 3);
  EXPECT_EQ(get(api("/dev/mailbox?to=twin@example.com")).json()["data"].size(), 1u);
}

TEST_F(AccountFlow, VerificationLinksOnlyLeadToOurOwnPages) {
  auto mails_to = [](const std::string& email) {
    return get(service->api() + "/dev/mailbox?to=" + email).json()["data"].size();
  };
  Reply signed_up = post_json(api("/api/auth/sign-up/email"), {{"name", "Redirect"},
                                                               {"email", "redirect@example.com"},
                                                               {"password", "long enough"},
                                                               {"callbackURL", "https://evil.test/phish"}});
  ASSERT_EQ(signed_up.status, 200);
  ASSERT_EQ(mails_to("redirect@example.com"), 1u);

  // A resend for an unverified account keeps an allowed destination (the shell's origin).
  Reply resent = post_json(api("/api/auth/send-verification-email"),
                           {{"email", "redirect@example.com"}, {"callbackURL", "velto://app/index.html"}});
  EXPECT_EQ(resent.status, 200);
  ASSERT_EQ(mails_to("redirect@example.com"), 2u);
  Reply to_shell = get(latest_mail(*service, "redirect@example.com")["link"].get<std::string>());
  EXPECT_EQ(to_shell.header("location"), "velto://app/index.html?from=verify-email");

  // The first link named a foreign site: it leads to the web app instead (and is still valid).
  Reply first = get(get(service->api() + "/dev/mailbox?to=redirect@example.com").json()["data"][0]["link"].get<std::string>());
  EXPECT_EQ(first.header("location"), service->web() + "/?from=verify-email");

  // Verified or unknown addresses get the same answer and no mail.
  for (const char* email : {"redirect@example.com", "ghost@example.com"}) {
    const auto before = mails_to(email);
    EXPECT_EQ(post_json(api("/api/auth/send-verification-email"), {{"email", email}}).status, 200) << email;
    EXPECT_EQ(mails_to(email), before) << email;
  }

  Reply made_up = get(api("/api/auth/verify-email?token=made-up&callbackURL=http%3A%2F%2F127.0.0.1%3A9%2Fapp%23%2Fsignin"));
  EXPECT_EQ(made_up.header("location"), "http://127.0.0.1:9/app?from=verify-email&error=INVALID_TOKEN#/signin");
}

// CPU time (in clock ticks) the process's threads other than its main one have used so far.
long worker_ticks(pid_t pid) {
  long ticks = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    if (task.path().filename() == std::to_string(pid)) continue;
    std::ifstream stat(task.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // Fields after the parenthesised name: state is the 3rd, utime the 14th, stime the 15th.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) utime = std::stol(field);
      if (i == 15) stime = std::stol(field);
    }
    ticks += utime + stime;
  }
  return ticks;
}

// A sign-up hashes its password on a worker thread. Stopping the service meanwhile must let
// that work finish before the stores it writes to are closed, not cut it off half-done.
TEST(AccountShutdown, APasswordHashStillRunningIsWaitedFor) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("velto-shutdown-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  {
    ServiceProcess service({true, {}, data});
    const long before = worker_ticks(service.pid());
    std::thread sign_up([&] {
      post_json(service.api() + "/api/auth/sign-up/email",
                {{"name", "Late"}, {"email", "late@example.com"}, {"password", "long enough"}});
    });
    // Stop once a worker has been busy for a moment: the hash is under way, and takes longer.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool hashing = false;
    while (!(hashing = worker_ticks(service.pid()) >= before + 2) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    service.stop();
    sign_up.join();
    ASSERT_TRUE(hashing) << "no worker thread started hashing";
  }
  ServiceProcess again({true, {}, data});
  Reply repeated = post_json(again.api() + "/api/auth/sign-up/email",
                             {{"name", "Late"}, {"email", "late@example.com"}, {"password", "long enough"}});
  EXPECT_EQ(repeated.json()["code"], "USER_ALREADY_EXISTS") << "the sign-up under way was finished: " << repeated.body;
  again.stop();
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace velto::test
