// Following a client's WebSocket frames as they are read: a message is measured across all of
// its fragments, whatever the framing, however the bytes are split between reads.

#include <gtest/gtest.h>

#include "agent_chat_client.h"
#include "http/websocket_message_size.h"

namespace velto::test {
namespace {

// Payload lengths up to 125 fit in the frame's second byte, up to 65,535 take two more bytes, and
// longer ones take eight. Frames of 10, 300 and 66,000 bytes therefore go through all three forms.
constexpr std::uint64_t kMax = 70000;  // past 65,535, so lengths take every encoding

std::string text_frame(std::size_t size, bool final_frame = true) { return masked_frame(0x1, final_frame, std::string(size, 'x')); }
std::string continuation(std::size_t size, bool final_frame) { return masked_frame(0x0, final_frame, std::string(size, 'y')); }
// A control frame may sit between the fragments of a message. Its 13 bytes would push 40,000 +
// 30,000 past the limit if they were counted.
std::string ping() { return masked_frame(0x9, true, "are you there"); }

TEST(WebSocketMessageSize, MessagesAreMeasuredAcrossTheirFragments) {
  const struct Case {
    const char* what;
    std::string stream;
    bool within;
  } cases[] = {
      {"one frame at the limit", text_frame(kMax), true},
      {"one frame past it", text_frame(kMax + 1), false},
      {"small frames with every length encoding", text_frame(10) + text_frame(300) + text_frame(66000), true},
      {"fragments adding up to the limit", text_frame(30000, false) + continuation(30000, false) + continuation(10000, true), true},
      {"fragments adding up past it", text_frame(30000, false) + continuation(30000, false) + continuation(10001, true), false},
      {"many small fragments past it", [] {
         // 81,000 bytes with no final frame, so the refusal has to come from the running total and
         // not from the end of the message.
         std::string s = text_frame(1000, false);
         for (int i = 0; i < 80; ++i) s += continuation(1000, false);
         return s;
       }(), false},
      {"each message counted afresh", text_frame(40000, false) + continuation(30000, true) + text_frame(40000, false) +
                                          continuation(30000, true), true},
      {"pings between fragments neither count nor end the message",
       text_frame(40000, false) + ping() + ping() + continuation(30001, true), false},
      {"pings between fragments within the limit", text_frame(40000, false) + ping() + continuation(30000, true), true},
  };
  for (const Case& c : cases) {
    // Seven bytes splits the 14-byte header of a long masked frame across two reads, and one byte
    // splits every header.
    for (std::size_t piece : {c.stream.size(), std::size_t{1}, std::size_t{7}, std::size_t{8192}}) {
      // The counter keeps state between reads, so each piece size starts with a new one.
      http::WebSocketMessageSize size(kMax);
      bool within = true;
      for (std::size_t at = 0; at < c.stream.size() && within; at += piece) {
        const std::size_t n = std::min(piece, c.stream.size() - at);
        within = size.take(reinterpret_cast<const unsigned char*>(c.stream.data() + at), n);
      }
      EXPECT_EQ(within, c.within) << c.what << " (read " << piece << " bytes at a time)";
      // Once past the limit it stays there.
      if (!within) {
        EXPECT_FALSE(size.take(reinterpret_cast<const unsigned char*>("x"), 1)) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace velto::test
