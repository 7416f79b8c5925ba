// Which origins may read replies (with credentials), and the preflight they get.

#include <gtest/gtest.h>

#include "http/cors.h"
#include "test_accounts.h"

namespace velto::test {
namespace {

// Tests the origin rule first as a plain function over a table, then through HTTP on a running
// service. The HTTP tests share one process for the suite and send only preflights and GETs, so
// their order does not matter. An allowed origin is echoed in the reply headers, while any other
// gets no CORS headers at all.
TEST(CorsOrigins, ShellAndLoopbackOnly) {
  const struct {
    const char* origin;
    bool allowed;
  } cases[] = {
      {"velto://app", true},
      {"http://127.0.0.1:8687", true},
      {"http://127.0.0.1", true},
      {"http://localhost:5173", true},
      {"http://[::1]:8687", true},
      {"velto://app.evil", false},
      {"velto://apps", false},
      {"https://127.0.0.1:8687", false},
      {"http://127.0.0.1.evil.test", false},
      {"http://127.0.0.1:8687.evil.test", false},
      {"http://localhost.evil.test:80", false},
      {"http://127.0.0.1:", false},
      {"http://127.0.0.1:123456", false},
      {"http://user@127.0.0.1:8687", false},
      {"https://app.velto.app", false},
      {"null", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(http::is_allowed_origin(c.origin), c.allowed) << c.origin;
}

class CorsRequests : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service = new ServiceProcess(); }
  static void TearDownTestSuite() { delete service; }
  static ServiceProcess* service;
};
ServiceProcess* CorsRequests::service = nullptr;

TEST_F(CorsRequests, PreflightAndRepliesForAllowedOrigins) {
  // The web port's origin is known only once the service runs, so it exercises the loopback rule
  // with a real port.
  for (const std::string& origin : {std::string("velto://app"), service->web()}) {
    // Sent without a token: browsers do not attach credentials to a preflight, so it must get its
    // 204 even though /v1/me needs sign-in.
    Reply preflight = send("OPTIONS", service->api() + "/v1/me", "",
                           {{"Origin", origin}, {"Access-Control-Request-Method", "GET"},
                            {"Access-Control-Request-Headers", "authorization"}});
    EXPECT_EQ(preflight.status, 204) << origin;
    // Must be the exact origin. Browsers reject "*" on replies to requests with credentials.
    EXPECT_EQ(preflight.header("access-control-allow-origin"), origin);
    EXPECT_EQ(preflight.header("access-control-allow-credentials"), "true");
    const std::string allowed = preflight.header("access-control-allow-headers");
    for (const char* h : {"Authorization", "Content-Type", "x-auth-two-factor", "x-auth-trust-device", "x-captcha-response"})
      EXPECT_NE(allowed.find(h), std::string::npos) << h;
    EXPECT_NE(preflight.header("access-control-allow-methods").find("PATCH"), std::string::npos);

    // Real replies, errors included, are readable by the page, with the headers it needs.
    for (const char* path : {"/health", "/v1/me", "/no/such/route"}) {
      Reply reply = get(service->api() + path, {{"Origin", origin}});
      EXPECT_EQ(reply.header("access-control-allow-origin"), origin) << path;
      EXPECT_EQ(reply.header("access-control-allow-credentials"), "true") << path;
      // Page scripts cannot read headers like these across origins unless the reply lists them
      // here.
      const std::string exposed = reply.header("access-control-expose-headers");
      for (const char* h : {"set-auth-token", "set-auth-two-factor", "set-auth-trust-device", "Retry-After"})
        EXPECT_NE(exposed.find(h), std::string::npos) << h;
    }
  }
}

TEST_F(CorsRequests, OtherOriginsGetNoCorsHeaders) {
  Reply preflight = send("OPTIONS", service->api() + "/api/auth/sign-in/email", "",
                         {{"Origin", "https://evil.test"}, {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(preflight.status, 403);
  EXPECT_FALSE(preflight.has_header("access-control-allow-origin"));
  // Only the headers are checked, not the status: the request may be answered, but without these
  // headers a browser keeps the reply from the page.
  Reply reply = get(service->api() + "/api/auth/get-session", {{"Origin", "https://evil.test"}});
  EXPECT_FALSE(reply.has_header("access-control-allow-origin"));
  EXPECT_FALSE(reply.has_header("access-control-allow-credentials"));
}

}  // namespace
}  // namespace velto::test
