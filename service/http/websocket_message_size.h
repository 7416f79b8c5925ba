#pragma once
// Follows the WebSocket frames a client sends, byte by byte as they are read, and adds up
// the data frames of each message. libsoup 3.2 checks every frame against its size limit
// but gathers a message split into continuation frames without any bound; this says when
// one message has grown past the limit, whatever its framing. Control frames (ping, pong,
// close) may come between fragments and do not count.

#include <cstddef>
#include <cstdint>

namespace velto::http {

class WebSocketMessageSize {
 public:
  explicit WebSocketMessageSize(std::uint64_t max_message_bytes) : max_(max_message_bytes) {}

  // Takes the next bytes of the stream; false once a message is larger than the limit
  // (and from then on).
  bool take(const unsigned char* bytes, std::size_t size);

 private:
  void frame_header_read();

  std::uint64_t max_;
  std::uint64_t message_bytes_ = 0;  // of the message whose final frame has not come yet
  std::uint64_t payload_left_ = 0;   // of the frame being read
  unsigned char header_[14] = {};
  std::size_t header_size_ = 0;
  bool over_ = false;
};

}  // namespace velto::http
