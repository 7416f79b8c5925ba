// Connections a client closes are released by the service: keep-alive requests on both ports
// and refused WebSocket upgrades, a few thousand of them, leave the service's descriptors
// where they were and /health answering.

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "process_usage.h"
#include "raw_http.h"
#include "service_process.h"
#include "vault_fixture.h"

namespace velto::test {
namespace {

constexpr int kConnections = 1500;

std::string request_text(const std::string& host, const std::string& path, const std::string& extra_headers = "") {
  return "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\n" + extra_headers + "\r\n";
}

TEST(ConnectionRelease, ConnectionsTheClientClosesLeaveNoDescriptorBehind) {
  ServiceProcess service;
  const std::string upgrade =
      "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
      "Sec-WebSocket-Version: 13\r\n";
  const struct Case {
    const char* what;
    std::string base;
    std::string path;
    std::string headers;
    int status;  // 0: whatever the first one got (the web port says 503 until the interface is built)
  } cases[] = {
      {"keep-alive request to the API", service.api(), "/health", "", 200},
      {"keep-alive request to the web port", service.web(), "/no-such-asset.js", "", 0},
      {"upgrade refused for its token", service.api(), "/api/agent/ws/chat?token=forged", upgrade, 401},
  };
  std::vector<int> statuses;
  // One of each first, so whatever the service opens once (the database, its journal) is open.
  for (const Case& c : cases) {
    RawConnection connection(c.base);
    ASSERT_TRUE(connection.write(request_text(connection.host(), c.path, c.headers))) << c.what;
    statuses.push_back(connection.read_reply().status);
    ASSERT_EQ(statuses.back(), c.status ? c.status : statuses.back()) << c.what;
    ASSERT_NE(statuses.back(), 0) << c.what;
  }
  const int before = open_descriptors(service.pid());
  ASSERT_GT(before, 0);

  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    for (int i = 0; i < kConnections; ++i) {
      // Read the whole reply, then close while the connection sits idle waiting for the next.
      RawConnection connection(c.base);
      ASSERT_TRUE(connection.write(request_text(connection.host(), c.path, c.headers))) << c.what << " #" << i;
      ASSERT_EQ(connection.read_reply().status, statuses[k]) << c.what << " #" << i;
    }
  }
  // The service sees the last closes a moment after they happen.
  EXPECT_TRUE(eventually([&] { return open_descriptors(service.pid()) <= before + 5; }))
      << "descriptors before: " << before << ", after " << kConnections << " of each: " << open_descriptors(service.pid());
  EXPECT_EQ(get(service.api() + "/health").status, 200);
}

}  // namespace
}  // namespace velto::test
