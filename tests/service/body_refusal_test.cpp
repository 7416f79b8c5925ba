// Bodies the service will not take are refused by their announced length, before a byte of
// them is read, on both ports; JSON routes take far less than the upload routes; and one
// account cannot have more than two large JSON bodies in flight at once.

#include <gtest/gtest.h>

#include "process_usage.h"
#include "raw_http.h"
#include "vault_fixture.h"

namespace velto::test {
namespace {

// A note whose payload is `size` bytes of "x": "120," in the JSON list, four characters each.
nlohmann::json note_of_size(std::size_t size) {
  return {{"name", "big.txt"}, {"kind", "note"}, {"payload", nlohmann::json(std::vector<int>(size, 'x'))}};
}

std::string post_head(const RawConnection& connection, const std::string& path, std::size_t length,
                      const std::string& extra_headers = "") {
  return "POST " + path + " HTTP/1.1\r\nHost: " + connection.host() + "\r\nContent-Type: application/json\r\n" +
         extra_headers + "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}

TEST(BodyRefusal, AnAnnouncedBodyPastTheLimitIsAnsweredAtOnceAndNeverKept) {
  ServiceProcess service;
  const std::string gib = "Content-Length: 1073741824\r\n\r\n";
  const struct Case {
    const char* what;
    std::string base;
    std::string head;  // without Host, Content-Length and the blank line
    int status;
  } cases[] = {
      {"sign-in route, no account", service.api(), "POST /api/auth/sign-in/email HTTP/1.1\r\nContent-Type: application/json", 413},
      {"upload chunk route", service.api(), "POST /v1/vault/uploads/01J0000000000000000000000/chunks/0 HTTP/1.1", 413},
      {"web port, a page", service.web(), "GET /index.html HTTP/1.1", 413},
      {"web port, a form post", service.web(), "POST /sign-in HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded", 405},
  };
  const std::string block(1024 * 1024, 'x');
  for (const Case& c : cases) {
    const long peak_before = peak_resident_kib(service.pid());
    RawConnection connection(c.base, 5000);
    ASSERT_TRUE(connection.write(c.head + "\r\nHost: " + connection.host() + "\r\n" + gib)) << c.what;
    // The reply comes with no body sent at all.
    EXPECT_EQ(connection.read_reply().status, c.status) << c.what;
    // A client that sends its body anyway has it read and dropped, not kept.
    for (int i = 0; i < 48 && connection.write(block); ++i) {
    }
    EXPECT_LT(peak_resident_kib(service.pid()) - peak_before, 16 * 1024) << c.what << ": peak memory grew (KiB)";
  }
  EXPECT_EQ(get(service.api() + "/health").status, 200);
}

TEST(BodyRefusal, JsonRoutesTakeFarLessThanTheUploadRoutes) {
  ServiceProcess service;
  VaultUser user = vault_user(service, "caps@example.com");
  const struct Case {
    const char* what;
    std::string path;
    nlohmann::json body;
    int status;
  } cases[] = {
      {"a note of 500,000 bytes", "/v1/vault/items", note_of_size(500000), 201},
      {"a note of 600,000 bytes (2.4 MB of JSON)", "/v1/vault/items", note_of_size(600000), 413},
      {"any other JSON route past 1 MiB", "/v1/data/folders", {{"name", std::string(1024 * 1024, 'x')}}, 413},
  };
  for (const Case& c : cases) {
    Reply reply = user.call_json("POST", c.path, c.body);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body.substr(0, 200);
    if (c.status == 413) {
      EXPECT_EQ(reply.json()["error"]["code"], "PAYLOAD_TOO_LARGE") << c.what;
    }
  }
}

TEST(BodyRefusal, AnAccountHasAtMostTwoLargeJsonBodiesInFlight) {
  ServiceProcess service;
  VaultUser alice = vault_user(service, "alice@example.com");
  VaultUser bob = vault_user(service, "bob@example.com");
  const std::string body = note_of_size(300000).dump();  // 1.2 MB
  const auto whole_post = [&](const VaultUser& who) {
    RawConnection connection(service.api());
    connection.write(post_head(connection, "/v1/vault/items", body.size(), "Authorization: Bearer " + who.token + "\r\n") +
                     body);
    return connection.read_reply();
  };

  // Two of Alice's bodies start and stop halfway.
  std::vector<std::unique_ptr<RawConnection>> stalled;
  for (int i = 0; i < 2; ++i) {
    stalled.push_back(std::make_unique<RawConnection>(service.api()));
    ASSERT_TRUE(stalled.back()->write(post_head(*stalled.back(), "/v1/vault/items", body.size(),
                                                "Authorization: Bearer " + alice.token + "\r\n") +
                                      body.substr(0, body.size() / 2)));
  }
  // Once the service has taken them in, her third is refused; Bob's own are not held up.
  RawReply third;
  EXPECT_TRUE(eventually([&] { return (third = whole_post(alice)).status == 429; }, 50)) << third.head << third.body;
  EXPECT_NE(third.head.find("Retry-After: 1"), std::string::npos) << third.head;
  EXPECT_EQ(whole_post(bob).status, 201);
  // Small bodies are never counted.
  EXPECT_EQ(alice.call_json("POST", "/v1/vault/items", note_of_size(10)).status, 201);

  // When her stalled requests go away, so do their places.
  stalled.clear();
  EXPECT_TRUE(eventually([&] { return whole_post(alice).status == 201; }, 50));
}

}  // namespace
}  // namespace velto::test
