// Malformed requests get a short 4xx envelope, never a crash, a stack or SQL text, and the
// service keeps working afterwards.

#include <gtest/gtest.h>

#include "test_accounts.h"

namespace velto::test {
namespace {

TEST(BadInput, EveryMalformedRequestGetsAShort4xxEnvelope) {
  ServiceProcess service;
  Account account = verified_account(service, "bad@example.com");
  const auto auth = bearer(account.session_token);
  // The lambda is called on the spot and adds the content type to a copy, so auth itself stays
  // bare for the GET at the end.
  const auto json_auth = [&] {
    auto h = auth;
    h["Content-Type"] = "application/json";
    return h;
  }();
  const std::map<std::string, std::string> json_type = {{"Content-Type", "application/json"}};
  const std::string huge(2 * 1024 * 1024, 'x');

  // The rows sent with a wrong content type hold good JSON, so 415 can come from the type alone.
  // The first SQL row is no valid address and stops at the format check with 400; the second is
  // well formed, gets as far as the credentials and fails there with 401. At the size cap,
  // 1,048,576 bytes give 400 and 1,048,577 give 413.
  const struct Case {
    const char* what;
    std::string method, path, body;
    std::map<std::string, std::string> headers;
    int status;
  } cases[] = {
      {"truncated JSON", "POST", "/api/auth/sign-in/email", R"({"email": "a@b.c", )", json_type, 400},
      {"JSON array body", "POST", "/api/auth/sign-up/email", "[1,2]", json_type, 400},
      {"not JSON at all", "POST", "/api/auth/profiles", "name=Work", json_auth, 400},
      {"number for a text field", "POST", "/api/auth/sign-in/email", R"({"email": 42, "password": "x"})", json_type, 400},
      {"object for a text field", "POST", "/api/auth/sign-up/email",
       R"({"name": {"a": 1}, "email": "x@y.z", "password": "long enough"})", json_type, 400},
      {"missing fields", "POST", "/api/auth/sign-up/email", "{}", json_type, 400},
      {"JSON sent as plain text", "POST", "/api/auth/sign-in/email", R"({"email": "a@b.c", "password": "x"})",
       {{"Content-Type", "text/plain"}}, 415},
      {"JSON sent as a form", "POST", "/api/auth/profiles", R"({"name": "Work"})",
       {{"Authorization", "Bearer " + account.session_token}, {"Content-Type", "application/x-www-form-urlencoded"}}, 415},
      {"invalid UTF-8 inside JSON", "POST", "/api/auth/profiles", "{\"name\": \"\xff\xfe\"}", json_auth, 400},
      {"body over 1 MiB", "POST", "/api/auth/sign-in/email", huge, json_type, 413},
      // Right at the cap the body reaches the route (which finds no JSON); one byte more does not.
      {"body of exactly 1 MiB", "POST", "/api/auth/sign-in/email", std::string(1024 * 1024, 'x'), json_type, 400},
      {"body one byte over 1 MiB", "POST", "/api/auth/sign-in/email", std::string(1024 * 1024 + 1, 'x'), json_type, 413},
      {"SQL in the e-mail", "POST", "/api/auth/sign-in/email",
       R"({"email": "x@y.z' OR '1'='1", "password": "' OR 1=1; DROP TABLE users; --"})", json_type, 400},
      {"SQL in a well-formed e-mail", "POST", "/api/auth/sign-in/email",
       R"({"email": "x'--@y.z", "password": "' OR 1=1; DROP TABLE users; --"})", json_type, 401},
      {"SQL in a profile id", "PATCH", "/api/auth/profiles/1%27%3B%20DROP%20TABLE%20profiles%3B--", R"({"name":"x"})",
       json_auth, 400},
      {"dot-dot id", "PATCH", "/api/auth/profiles/..%2F..%2Fusers", R"({"name":"x"})", json_auth, 400},
      {"unknown route", "GET", "/api/auth/nothing-here", "", {}, 404},
      {"wrong method", "DELETE", "/api/auth/get-session", "", {}, 405},
      {"bad fault JSON", "POST", "/dev/faults", "{", json_type, 400},
  };
  for (const Case& c : cases) {
    Reply reply = send(c.method, service.api() + c.path, c.body, c.headers);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    nlohmann::json body = reply.json();
    // Has to be an ASSERT: looking up a key by name in a JSON string or array throws, which would
    // hide the row's name and the reply.
    ASSERT_TRUE(body.is_object()) << c.what << ": " << reply.body;
    EXPECT_EQ(body["success"], false) << c.what;
    // get throws when the message is missing or is not a string, so an envelope without one fails
    // the test as well.
    const std::string message = body["error"]["message"].get<std::string>();
    EXPECT_FALSE(message.empty()) << c.what;
    EXPECT_LT(message.size(), 200u) << c.what;
    // Searched for in the whole reply and not just in the message, so details placed in another
    // field are caught too. The search is case-sensitive.
    for (const char* leak : {"SELECT", "sqlite", "syntax error", "parse_error", "json.exception", "what()"})
      EXPECT_EQ(reply.body.find(leak), std::string::npos) << c.what << " leaks " << leak;
  }

  // Still alive, and the account and its data untouched.
  EXPECT_EQ(get(service.api() + "/health").status, 200);
  // A verified account has one profile. A count of 1 shows that the refused attempts to create
  // "Work" added none and that the SQL in the profile id removed none.
  EXPECT_EQ(get(service.api() + "/api/auth/profiles", auth).json()["profiles"].size(), 1u);
  // Signing in needs the user's row and password to be intact, so it fails if the DROP TABLE text
  // was ever run. It also shows that the failed sign-ins above did not lock this account out.
  EXPECT_EQ(post_json(service.api() + "/api/auth/sign-in/email", {{"email", account.email}, {"password", account.password}}).status, 200);
}

}  // namespace
}  // namespace velto::test
