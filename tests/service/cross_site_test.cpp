// Another site's page cannot change anything with the session cookie the browser adds to its
// form posts: state-changing requests that carry our cookie from an origin that is not ours
// are refused, and routes that read JSON take only bodies that say they are JSON (a plain
// text or form body needs no preflight, a JSON one does).

#include <gtest/gtest.h>

#include "http/cookies.h"
#include "test_accounts.h"

namespace velto::test {
namespace {

TEST(CrossSite, CookieRequestsFromOtherOriginsChangeNothing) {
  ServiceProcess service;
  Account account = verified_account(service, "csrf@example.com");
  const std::string cookie = std::string(http::kSessionCookie) + "=" + account.session_token;
  const std::string name_json = R"({"name":"Planted"})";
  const struct Case {
    const char* what;
    std::map<std::string, std::string> headers;
    int status;
  } cases[] = {
      {"a form post from another site, text/plain", {{"Cookie", cookie}, {"Origin", "https://evil.example"}, {"Content-Type", "text/plain"}}, 403},
      {"a script from another site, JSON", {{"Cookie", cookie}, {"Origin", "https://evil.example"}, {"Content-Type", "application/json"}}, 403},
      {"a sandboxed frame", {{"Cookie", cookie}, {"Origin", "null"}, {"Content-Type", "application/json"}}, 403},
      {"our web page, text/plain", {{"Cookie", cookie}, {"Origin", service.web()}, {"Content-Type", "text/plain"}}, 415},
      {"our web page, a form", {{"Cookie", cookie}, {"Origin", service.web()}, {"Content-Type", "application/x-www-form-urlencoded"}}, 415},
      {"our web page, JSON", {{"Cookie", cookie}, {"Origin", service.web()}, {"Content-Type", "application/json; charset=utf-8"}}, 200},
      {"the shell, bearer and JSON", {{"Authorization", "Bearer " + account.session_token}, {"Origin", "velto://app"}, {"Content-Type", "application/json"}}, 200},
      {"a program: cookie, no Origin", {{"Cookie", cookie}, {"Content-Type", "application/json"}}, 200},
  };
  for (const Case& c : cases) {
    Reply reply = send("POST", service.api() + "/api/auth/profiles", name_json, c.headers);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
  }
  // Three created by the allowed cases, beside the first profile; none by the others.
  Reply profiles = get(service.api() + "/api/auth/profiles", bearer(account.session_token));
  EXPECT_EQ(profiles.json()["profiles"].size(), 4u) << profiles.body;

  // Reading is left to CORS: the other site gets the reply but cannot read it.
  Reply read = get(service.api() + "/api/auth/get-session", {{"Cookie", cookie}, {"Origin", "https://evil.example"}});
  EXPECT_EQ(read.status, 200);
  EXPECT_FALSE(read.has_header("access-control-allow-origin"));
  // Without our cookie there is no session to ride on: sign-in itself is judged as usual.
  Reply sign_in = send("POST", service.api() + "/api/auth/sign-in/email",
                       R"({"email":"csrf@example.com","password":"wrong password"})",
                       {{"Origin", "https://evil.example"}, {"Content-Type", "application/json"}});
  EXPECT_EQ(sign_in.status, 401);
}

}  // namespace
}  // namespace velto::test
