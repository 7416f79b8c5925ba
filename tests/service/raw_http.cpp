/*
 * Speaks HTTP over one blocking IPv4 socket, opened by the constructor and closed by the
 * destructor. Received bytes gather in one buffer that fill() extends: read_until leaves them
 * there, while read_reply removes one head and body and keeps the rest for the next call. After a
 * failed connection fd_ is -1, and writes and further reads fail at once.
 */
#include "raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

namespace velto::test {

RawConnection::RawConnection(const std::string& base_url, int timeout_ms) {
  host_ = base_url.substr(base_url.find("://") + 3);
  const std::size_t colon = host_.rfind(':');
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(std::atoi(host_.c_str() + colon + 1)));
  if (inet_pton(AF_INET, host_.substr(0, colon).c_str(), &address.sin_addr) != 1) return;
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  // Split into whole seconds and microseconds: 1500 ms becomes 1 and 500000.
  timeval timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) close(fd_);
}

bool RawConnection::write(const std::string& bytes) {
  std::size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    // MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE that would end the
    // process. send may take only part of the bytes, hence the loop.
    const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return fd_ >= 0;
}

std::string RawConnection::read_until(const std::string& marker) {
  while (buffered_.find(marker) == std::string::npos)
    if (!fill()) break;
  return buffered_;
}

bool RawConnection::fill() {
  char chunk[16384];
  const ssize_t n = fd_ >= 0 ? recv(fd_, chunk, sizeof chunk, 0) : -1;
  if (n <= 0) return false;
  buffered_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

RawReply RawConnection::read_reply() {
  RawReply reply;
  std::size_t end;
  while ((end = buffered_.find("\r\n\r\n")) == std::string::npos)
    if (!fill()) return reply;
  reply.head = buffered_.substr(0, end + 4);
  buffered_.erase(0, end + 4);
  // The code starts at index 9, right after "HTTP/1.1 ".
  if (reply.head.rfind("HTTP/1.", 0) == 0 && reply.head.size() > 12) reply.status = std::atoi(reply.head.c_str() + 9);
  std::string lower = reply.head;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t length_at = lower.find("\r\ncontent-length:");
  // 17 is the length of "\r\ncontent-length:", and strtoul skips the space after it. Without the
  // header the body is left empty.
  const std::size_t length = length_at == std::string::npos ? 0 : std::strtoul(lower.c_str() + length_at + 17, nullptr, 10);
  while (buffered_.size() < length)
    if (!fill()) break;
  reply.body = buffered_.substr(0, length);
  buffered_.erase(0, reply.body.size());
  return reply;
}

}  // namespace velto::test
