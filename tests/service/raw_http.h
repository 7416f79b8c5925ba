#pragma once
// HTTP spoken byte by byte on a connection of its own, for what a library client will not
// do: announce a body and never send it, or hold a connection and close it at a chosen moment.

#include <string>

namespace velto::test {

struct RawReply {
  int status = 0;  // 0 when no reply came within the time limit
  std::string head;
  std::string body;
};

class RawConnection {
 public:
  // Connects to the host and port of `base_url` ("http://127.0.0.1:1234"); a read waits at
  // most `timeout_ms` for more bytes.
  explicit RawConnection(const std::string& base_url, int timeout_ms = 10000);
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool connected() const { return fd_ >= 0; }
  const std::string& host() const { return host_; }
  bool write(const std::string& bytes);
  // Everything received so far once it contains `marker`, or when the peer closes or the time
  // limit passes (a stream that stays open).
  std::string read_until(const std::string& marker);
  // The next reply, its body read by its Content-Length.
  RawReply read_reply();

 private:
  bool fill();

  int fd_ = -1;
  std::string host_;  // host:port, for the Host header
  std::string buffered_;
};

}  // namespace velto::test
