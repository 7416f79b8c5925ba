#pragma once
// WebSockets on the API port, as the route modules see them: a path whose upgrade requests
// are checked like any request before the handshake, and open sockets that carry text frames
// and close with any code. The libsoup connection stays in here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "http/request.h"
#include "http/response.h"

namespace velto::http {

class ApiServer;

class WebSocket {
 public:
  struct Connection;  // libsoup's side

  struct Handlers {
    std::function<void(const std::string& text)> text;
    std::function<void()> binary;  // a binary frame; its bytes are not kept
    std::function<void()> closed;  // the connection is gone (also after this side closed it)
  };

  explicit WebSocket(std::unique_ptr<Connection> connection);
  ~WebSocket();  // says "going away" to a peer still connected
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Frames that arrive once this side has ended the socket are not reported, as a dropped
  // connection would not deliver them.
  void on(Handlers handlers);
  // Open, and not ended from this side.
  bool open() const;
  void send_text(const std::string& text);
  // Any close code; 1006 drops the connection without a close frame, as a network failure
  // would. The reason is cut to what a close frame holds.
  void close(int code, const std::string& reason);

 private:
  std::unique_ptr<Connection> connection_;
};

// Serves WebSockets on one path of the API port for as long as it lives.
class WebSocketPath {
 public:
  struct Limits {
    // A larger message, in one frame or in many, drops the connection.
    std::uint64_t max_message_bytes;
    unsigned keepalive_seconds;
  };
  // The upgrade request (path, query, headers) before the handshake, once its query has
  // decoded (else it gets 400): a reply refuses it, and nothing lets the handshake go on. The
  // request may be filled in (its `access`, say) and is handed to `opened` with the socket.
  using Admit = std::function<std::optional<Response>(Request& request)>;
  using Opened = std::function<void(std::unique_ptr<WebSocket> socket, const Request& request)>;

  WebSocketPath(ApiServer& server, std::string path, Limits limits, Admit admit, Opened opened);
  ~WebSocketPath();
  WebSocketPath(const WebSocketPath&) = delete;
  WebSocketPath& operator=(const WebSocketPath&) = delete;

 private:
  struct Registration;  // what libsoup's callbacks reach
  std::unique_ptr<Registration> registration_;
};

}  // namespace velto::http
