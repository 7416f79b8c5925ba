#include "http/web_socket.h"

#include <libsoup/soup.h>

#include "http/api_server.h"
#include "http/soup_exchange.h"

namespace velto::http {

struct WebSocket::Connection {
  SoupWebsocketConnection* socket;
  GSocket* network;
  Handlers handlers;
  bool closing = false;

  Connection(SoupWebsocketConnection* s, GSocket* n)
      : socket(SOUP_WEBSOCKET_CONNECTION(g_object_ref(s))), network(G_SOCKET(g_object_ref(n))) {
    g_signal_connect(socket, "message", G_CALLBACK(on_message), this);
    g_signal_connect(socket, "closed", G_CALLBACK(on_closed), this);
  }
  ~Connection() {
    g_signal_handlers_disconnect_by_data(socket, this);
    if (open()) soup_websocket_connection_close(socket, SOUP_WEBSOCKET_CLOSE_GOING_AWAY, nullptr);
    g_object_unref(socket);
    g_object_unref(network);
  }

  bool open() const { return soup_websocket_connection_get_state(socket) == SOUP_WEBSOCKET_STATE_OPEN && !closing; }

  // Ends the connection from this side behind the last frame written: shutting down only the
  // sending half puts the end of the stream after everything sent so far. Closing the whole
  // socket instead resets the connection whenever frames of the peer are still unread here, and
  // a browser that sees the reset may throw away frames it had not read yet. libsoup reports
  // the socket closed once the peer has hung up in turn.
  void end_sending() { g_socket_shutdown(network, FALSE, TRUE, nullptr); }

  static void on_message(SoupWebsocketConnection*, gint type, GBytes* message, gpointer self_ptr) {
    auto* self = static_cast<Connection*>(self_ptr);
    // A connection this side has ended hears nothing more, as a dropped one would not.
    if (self->closing) return;
    if (type != SOUP_WEBSOCKET_DATA_TEXT) {
      if (self->handlers.binary) self->handlers.binary();
      return;
    }
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(message, &size));
    if (self->handlers.text) self->handlers.text(std::string(data ? data : "", size));
  }

  static void on_closed(SoupWebsocketConnection*, gpointer self_ptr) {
    auto* self = static_cast<Connection*>(self_ptr);
    if (self->handlers.closed) self->handlers.closed();
  }
};

WebSocket::WebSocket(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
WebSocket::~WebSocket() = default;

void WebSocket::on(Handlers handlers) { connection_->handlers = std::move(handlers); }

bool WebSocket::open() const { return connection_->open(); }

void WebSocket::send_text(const std::string& text) {
  if (open()) soup_websocket_connection_send_text(connection_->socket, text.c_str());
}

void WebSocket::close(int code, const std::string& reason) {
  if (!open()) return;
  connection_->closing = true;
  if (code == 1006) {
    // No close frame at all: the peer sees the connection vanish.
    connection_->end_sending();
    return;
  }
  // A close frame has room for 123 bytes of reason; cut on a character boundary.
  std::string said = reason.substr(0, 123);
  if (said.size() < reason.size())
    while (!said.empty() && (static_cast<unsigned char>(reason[said.size()]) & 0xC0) == 0x80) said.pop_back();
  if (code >= 1012 && code < 3000) {
    // libsoup only sends the codes it knows and turns 1012–2999 into 1002, yet 1013 ("try
    // again later") is what tells the client to back off slowly. The frame is written by
    // hand (server frames are unmasked) and the connection ended after it.
    std::string frame = {static_cast<char>(0x88), static_cast<char>(2 + said.size()), static_cast<char>(code >> 8),
                         static_cast<char>(code & 0xff)};
    frame += said;
    GIOStream* stream = soup_websocket_connection_get_io_stream(connection_->socket);
    g_output_stream_write_all(g_io_stream_get_output_stream(stream), frame.data(), frame.size(), nullptr, nullptr,
                              nullptr);
    connection_->end_sending();
    return;
  }
  soup_websocket_connection_close(connection_->socket, static_cast<gushort>(code),
                                  said.empty() ? nullptr : said.c_str());
}

namespace {
constexpr const char* kAdmittedRequestKey = "velto-admitted-request";
}

struct WebSocketPath::Registration {
  SoupServer* server;
  std::string path;
  Limits limits;
  Admit admit;
  Opened opened;

  static void on_upgrade_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query,
                                 gpointer self_ptr) {
    auto* self = static_cast<Registration*>(self_ptr);
    if (std::string(path ? path : "") != self->path) {
      write_response(msg, Response::error(404, "NOT_FOUND", "Not found."));
      return;
    }
    Request request = read_request(msg, path, query, std::string());
    if (std::optional<Response> refusal = self->admit(request)) {
      write_response(msg, *refusal);
      return;
    }
    // libsoup completes the upgrade only when this handler left the status unset.
    g_object_set_data_full(G_OBJECT(msg), kAdmittedRequestKey, new Request(std::move(request)),
                           [](gpointer p) { delete static_cast<Request*>(p); });
  }

  static void on_socket(SoupServer*, SoupServerMessage* msg, const char*, SoupWebsocketConnection* connection,
                        gpointer self_ptr) {
    auto* self = static_cast<Registration*>(self_ptr);
    soup_websocket_connection_set_max_incoming_payload_size(connection, self->limits.max_frame_bytes);
    soup_websocket_connection_set_keepalive_interval(connection, self->limits.keepalive_seconds);
    auto* admitted = static_cast<Request*>(g_object_get_data(G_OBJECT(msg), kAdmittedRequestKey));
    auto socket = std::make_unique<WebSocket>(
        std::make_unique<WebSocket::Connection>(connection, soup_server_message_get_socket(msg)));
    self->opened(std::move(socket), admitted ? *admitted : Request{});
  }
};

WebSocketPath::WebSocketPath(ApiServer& server, std::string path, Limits limits, Admit admit, Opened opened)
    : registration_(std::make_unique<Registration>(
          Registration{server.soup_server(), std::move(path), limits, std::move(admit), std::move(opened)})) {
  Registration* r = registration_.get();
  // The ordinary handler runs first and may refuse before libsoup answers the upgrade.
  soup_server_add_handler(r->server, r->path.c_str(), Registration::on_upgrade_request, r, nullptr);
  soup_server_add_websocket_handler(r->server, r->path.c_str(), nullptr, nullptr, Registration::on_socket, r, nullptr);
}

WebSocketPath::~WebSocketPath() { soup_server_remove_handler(registration_->server, registration_->path.c_str()); }

}  // namespace velto::http
