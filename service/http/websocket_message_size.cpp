#include "http/websocket_message_size.h"

#include <algorithm>

namespace velto::http {

namespace {

// Bytes of a frame header once its first two are known: the length may take 2 or 8 more
// bytes, and a masked frame (every frame from a client) carries a 4-byte key.
std::size_t full_header_size(const unsigned char* header) {
  const unsigned length = header[1] & 0x7f;
  const std::size_t extended = length == 126 ? 2 : length == 127 ? 8 : 0;
  return 2 + extended + ((header[1] & 0x80) ? 4 : 0);
}

}  // namespace

bool WebSocketMessageSize::take(const unsigned char* bytes, std::size_t size) {
  while (size > 0 && !over_) {
    if (payload_left_ > 0) {
      const std::size_t skipped = static_cast<std::size_t>(std::min<std::uint64_t>(payload_left_, size));
      payload_left_ -= skipped;
      bytes += skipped;
      size -= skipped;
      continue;
    }
    header_[header_size_++] = *bytes++;
    --size;
    if (header_size_ >= 2 && header_size_ == full_header_size(header_)) frame_header_read();
  }
  return !over_;
}

void WebSocketMessageSize::frame_header_read() {
  const unsigned length = header_[1] & 0x7f;
  std::uint64_t payload = length;
  if (length >= 126) {
    payload = 0;
    for (std::size_t i = 0; i < (length == 126 ? 2u : 8u); ++i) payload = payload << 8 | header_[2 + i];
  }
  header_size_ = 0;
  payload_left_ = payload;
  const bool control = header_[0] & 0x08;
  if (control) return;
  const bool final_frame = header_[0] & 0x80;
  if (payload > max_ || message_bytes_ > max_ - payload) {
    over_ = true;
    return;
  }
  message_bytes_ = final_frame ? 0 : message_bytes_ + payload;
}

}  // namespace velto::http
