// The chat socket's own limits against hostile and careless clients: one message may not grow
// past 1 MiB however it is split into frames (the service's memory stays flat while a client
// streams tens of megabytes into one message), a message in fragments under the limit is
// still understood, and an upgrade whose query does not decode is refused with its reason
// instead of opening with every option at its default.

#include <gtest/gtest.h>

#include "agent_test_support.h"
#include "process_usage.h"
#include "raw_http.h"

namespace velto::test {
namespace {

using nlohmann::json;

class ChatSocketLimits : public QuickAgentSuite {};

std::string close_frame() { return masked_frame(0x8, true, std::string("\x03\xe8", 2)); }

TEST_F(ChatSocketLimits, AMessageIsCappedHoweverItIsSplit) {
  ChatAccount who = chat_account(service());
  const std::string half_mib(512 * 1024, 'x');
  std::string fragmented = masked_frame(0x1, false, half_mib);
  for (int i = 0; i < 62; ++i) fragmented += masked_frame(0x0, false, half_mib);
  fragmented += masked_frame(0x0, true, half_mib);  // 32 MiB in all
  std::string pinged = masked_frame(0x1, false, half_mib);
  for (int i = 0; i < 8; ++i) pinged += masked_frame(0x9, true, "ping") + masked_frame(0x0, false, half_mib);
  const struct Case {
    const char* what;
    std::string frames;
  } cases[] = {
      {"one frame past 1 MiB", masked_frame(0x1, true, std::string(1024 * 1024 + 1, 'x'))},
      {"64 fragments of 512 KiB", fragmented},
      {"fragments with pings between them", pinged},
  };
  for (const Case& c : cases) {
    const long peak_before = peak_resident_kib(service().pid());
    const RawSocketEnd end = raw_socket(service().api(), chat_path(who.token), c.frames);
    EXPECT_NE(end.close_code, 0) << c.what << ": the socket was not ended";
    EXPECT_LT(peak_resident_kib(service().pid()) - peak_before, 8 * 1024) << c.what << ": peak memory grew (KiB)";
  }
  EXPECT_EQ(get(service().api() + "/health").status, 200);

  // A real message in three fragments, a ping between two of them, is understood as one.
  const std::string text = json{{"type", "message"}, {"id", "msg-frag-1"}, {"content", "hello in pieces"}}.dump();
  const std::string frames = masked_frame(0x1, false, text.substr(0, 10)) + masked_frame(0x9, true, "ping") +
                             masked_frame(0x0, false, text.substr(10, 15)) + masked_frame(0x0, true, text.substr(25)) +
                             close_frame();
  const RawSocketEnd end = raw_socket(service().api(), chat_path(who.token), frames);
  bool received = false;
  for (const std::string& event : end.texts)
    received = received || json::parse(event, nullptr, false).value("id", "") == "msg-frag-1";
  EXPECT_TRUE(received) << "events: " << end.texts.size();
  EXPECT_EQ(end.close_code, 1000);
}

TEST_F(ChatSocketLimits, AQueryThatDoesNotDecodeIsRefusedWithItsReason) {
  ChatAccount who = chat_account(service());
  const struct Case {
    const char* extra;
    const char* reason;  // in the reply's message; null when there is none
  } cases[] = {
      {"&incognito=true&tz=%FF", "not correctly encoded"},
      {"&incognito=true&session_id=%C3%28", "not correctly encoded"},
      // An escape that is not one is refused by libsoup itself, with a bare 400, before any
      // handler of ours sees the request.
      {"&incognito=true&tz=%ZZ", nullptr},
  };
  for (const Case& c : cases) {
    RawConnection connection(service().api());
    connection.write("GET " + chat_path(who.token) + c.extra + " HTTP/1.1\r\nHost: " + connection.host() +
                     "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                     "Sec-WebSocket-Version: 13\r\n\r\n");
    RawReply reply = connection.read_reply();
    EXPECT_EQ(reply.status, 400) << c.extra << ": " << reply.head;
    if (c.reason) {
      EXPECT_NE(reply.body.find(c.reason), std::string::npos) << c.extra << ": " << reply.body;
    }
  }
  // The same options, well encoded, open an incognito chat.
  auto chat = ChatClient::connect(chat_url(service().api(), who.token, "&incognito=true&tz=Europe%2FParis&tz_offset=60"));
  ASSERT_NE(chat, nullptr);
  const auto events = chat->until("status");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["type"], "session_start");
  EXPECT_EQ(events.front()["incognito"], true);
}

}  // namespace
}  // namespace velto::test
