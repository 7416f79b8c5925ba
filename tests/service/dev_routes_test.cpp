// --dev: the mailbox and each injected fault; without --dev neither route exists.

#include <gtest/gtest.h>

#include <chrono>

#include "test_accounts.h"

namespace velto::test {
namespace {

// Arms faults over HTTP in a running service, then makes ordinary calls and checks how they fail
// and when they recover. The service, its account and the vault token are static and made once, so
// these tests share one mailbox and one set of faults. A fault left armed would hit the next
// test's calls, which is why they are cleared after each test. The last test starts its own
// service without the dev flag and finds the routes absent.
class DevRoutes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    service = new ServiceProcess();
    account = verified_account(*service, "faults@example.com");
    token = vault_token(*service, account.session_token);
  }
  static void TearDownTestSuite() { delete service; }
  // gtest runs this after a failed ASSERT as well, so a test that stops halfway still leaves no
  // fault behind.
  void TearDown() override { send("DELETE", service->api() + "/dev/faults"); }
  static Reply inject(const nlohmann::json& fault) { return post_json(service->api() + "/dev/faults", fault); }
  static Reply me() { return get(service->api() + "/v1/me", bearer(token)); }
  static ServiceProcess* service;
  static Account account;
  static std::string token;
};
ServiceProcess* DevRoutes::service = nullptr;
Account DevRoutes::account;
std::string DevRoutes::token;

TEST_F(DevRoutes, UnauthorizedOnceRefusesOneCallThenLetsThrough) {
  // No times is given, and one call spends the fault: the first me() gets 401, the second 200.
  ASSERT_EQ(inject({{"path", "/v1/me"}, {"kind", "unauthorized_once"}}).status, 204);
  Reply first = me();
  EXPECT_EQ(first.status, 401);
  EXPECT_EQ(first.json()["error"]["code"], "UNAUTHORIZED");
  EXPECT_EQ(me().status, 200);
}

TEST_F(DevRoutes, AuthUnavailableCarriesRetryAfterForTheGivenNumberOfCalls) {
  // The path /v1 also catches /v1/me. With times 2, the first two calls get 503 and the third gets
  // through.
  ASSERT_EQ(inject({{"path", "/v1"}, {"kind", "auth_unavailable"}, {"retry_after", 30}, {"times", 2}}).status, 204);
  for (int i = 0; i < 2; ++i) {
    Reply reply = me();
    EXPECT_EQ(reply.status, 503);
    EXPECT_EQ(reply.json()["error"]["code"], "AUTH_UNAVAILABLE");
    EXPECT_EQ(reply.header("retry-after"), "30");
  }
  EXPECT_EQ(me().status, 200);

  ASSERT_EQ(inject({{"path", "/v1"}, {"kind", "auth_unavailable"}}).status, 204);
  Reply without = me();
  EXPECT_EQ(without.status, 503);
  EXPECT_FALSE(without.has_header("retry-after"));
}

TEST_F(DevRoutes, ConfirmationRequiredCarriesItsCodeInBothPlaces) {
  // The method is given in lower case yet must match POST. The GET goes first to show that a call
  // the fault does not cover neither fails nor uses it up.
  ASSERT_EQ(inject({{"path", "/api/auth/profiles"}, {"kind", "confirmation_required"}, {"method", "post"}}).status, 204);
  EXPECT_EQ(get(service->api() + "/api/auth/profiles", bearer(account.session_token)).status, 200)
      << "the fault is for POST only";
  Reply refused = post_json(service->api() + "/api/auth/profiles", {{"name", "Side"}}, bearer(account.session_token));
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.json()["code"], "CONFIRMATION_REQUIRED");
  EXPECT_EQ(refused.json()["error"]["code"], "CONFIRMATION_REQUIRED");
}

TEST_F(DevRoutes, DelaySlowsOnlyTheFaultedCall) {
  ASSERT_EQ(inject({{"path", "/health"}, {"kind", "delay"}, {"delay_ms", 600}}).status, 204);
  const auto start = std::chrono::steady_clock::now();
  Reply slow = get(service->api() + "/health");
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(slow.status, 200);
  EXPECT_GE(waited, std::chrono::milliseconds(600));
}

TEST_F(DevRoutes, DropClosesTheConnectionWithoutAReply) {
  ASSERT_EQ(inject({{"path", "/v1/me"}, {"kind", "drop"}}).status, 204);
  // send() fills in the status only when the exchange succeeds, so a dropped connection shows as
  // 0.
  EXPECT_EQ(me().status, 0);
  EXPECT_EQ(me().status, 200) << "the service keeps serving afterwards";
}

TEST_F(DevRoutes, ClearingRemovesEveryFault) {
  ASSERT_EQ(inject({{"path", "/v1"}, {"kind", "unauthorized_once"}, {"times", 5}}).status, 204);
  Reply cleared = send("DELETE", service->api() + "/dev/faults");
  EXPECT_EQ(cleared.status, 204);
  EXPECT_TRUE(cleared.body.empty());
  EXPECT_EQ(me().status, 200);
}

TEST_F(DevRoutes, RefusesMalformedFaults) {
  // Each entry breaks one rule: no path, no leading slash, an unknown kind, text for a number,
  // zero times, and a path under /dev.
  const nlohmann::json bad[] = {
      {{"kind", "drop"}},
      {{"path", "v1/me"}, {"kind", "drop"}},
      {{"path", "/v1/me"}, {"kind", "explode"}},
      {{"path", "/v1/me"}, {"kind", "delay"}, {"delay_ms", "soon"}},
      {{"path", "/v1/me"}, {"kind", "drop"}, {"times", 0}},
      {{"path", "/dev/mailbox"}, {"kind", "drop"}},
  };
  for (const auto& fault : bad) EXPECT_EQ(inject(fault).status, 400) << fault.dump();
  // Several of the refused faults name /v1/me, so a 200 here shows that none of them was armed.
  EXPECT_EQ(me().status, 200);
}

TEST_F(DevRoutes, MailboxFiltersByAddressNewestLast) {
  post_json(service->api() + "/api/auth/sign-up/email",
            {{"name", "Other"}, {"email", "other@example.com"}, {"password", "long enough"}});
  auto all = get(service->api() + "/dev/mailbox").json()["data"];
  auto mine = get(service->api() + "/dev/mailbox?to=FAULTS@example.com").json()["data"];
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(all.back()["to"], "other@example.com");
  for (const auto& mail : mine) EXPECT_EQ(mail["to"], "faults@example.com");
  // Holds because only two addresses get mail in this suite; an earlier test that mails a third
  // one on the shared service would break the count.
  EXPECT_EQ(mine.size() + 1, all.size());
}

TEST(DevRoutesWithoutFlag, DoNotExist) {
  ServiceProcess plain({false, {"--print-mail"}, {}});
  EXPECT_EQ(get(plain.api() + "/dev/mailbox").status, 404);
  EXPECT_EQ(post_json(plain.api() + "/dev/faults", {{"path", "/v1/me"}, {"kind", "drop"}}).status, 404);
  EXPECT_EQ(send("DELETE", plain.api() + "/dev/faults").status, 404);
  // Started as `make run` starts it, mail still reaches the log: that is how its user finds the link.
  post_json(plain.api() + "/api/auth/sign-up/email", {{"name", "Log"}, {"email", "log@example.com"}, {"password", "long enough"}});
  EXPECT_NE(plain.log().find("mail to log@example.com: Verify your email: Open this link"), std::string::npos);
}

}  // namespace
}  // namespace velto::test
