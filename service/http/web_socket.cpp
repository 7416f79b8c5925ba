#include "http/web_socket.h"

#include <libsoup/soup.h>

#include <cstdio>
#include <stdexcept>

#include "http/api_server.h"
#include "http/soup_exchange.h"
#include "http/websocket_upgrade.h"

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

// A socket's options can only come in its query (a browser sets no headers on it). One that
// does not decode (a bad escape, bytes that are not UTF-8) is refused: guessing would drop
// every option at once, a private conversation's among them.
bool query_decodes(SoupServerMessage* msg) {
  const char* query = g_uri_get_query(soup_server_message_get_uri(msg));
  if (!query) return true;
  GHashTable* params = g_uri_parse_params(query, -1, "&", G_URI_PARAMS_WWW_FORM, nullptr);
  if (!params) return false;
  g_hash_table_unref(params);
  return true;
}

}  // namespace

struct WebSocketPath::Registration {
  SoupServer* server;
  std::string path;
  Limits limits;
  Admit admit;
  Opened opened;

  static void on_upgrade_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query,
                                 gpointer self_ptr) {
    // An exception must never unwind into libsoup: it would end the process.
    try {
      static_cast<Registration*>(self_ptr)->answer_upgrade(msg, path, query);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "http: could not answer a WebSocket upgrade: %s\n", error.what());
      write_response(msg, Response::error(500, "INTERNAL_ERROR", "Something went wrong on our side. Try again."));
    }
  }

  void answer_upgrade(SoupServerMessage* msg, const char* asked_path, GHashTable* query) {
    if (std::string(asked_path ? asked_path : "") != path) {
      write_response(msg, Response::error(404, "NOT_FOUND", "Not found."));
      return;
    }
    if (!query_decodes(msg)) {
      write_response(msg, Response::error(400, "BAD_QUERY", "A parameter of this address is not correctly encoded."));
      return;
    }
    Request request = read_request(msg, asked_path, query, std::string());
    if (std::optional<Response> refusal = admit(request)) {
      write_response(msg, *refusal);
      return;
    }
    // The handshake is answered here rather than by libsoup's WebSocket handler, so the
    // connection under the socket caps whole messages and no compression is negotiated.
    upgrade_to_websocket(msg, limits.max_message_bytes,
                         [this, admitted = std::move(request)](SoupServerMessage* upgraded,
                                                                SoupWebsocketConnection* connection) {
                           soup_websocket_connection_set_max_incoming_payload_size(connection, limits.max_message_bytes);
                           soup_websocket_connection_set_keepalive_interval(connection, limits.keepalive_seconds);
                           auto socket = std::make_unique<WebSocket>(std::make_unique<WebSocket::Connection>(
                               connection, soup_server_message_get_socket(upgraded)));
                           opened(std::move(socket), admitted);
                         });
  }
};

WebSocketPath::WebSocketPath(ApiServer& server, std::string path, Limits limits, Admit admit, Opened opened)
    : registration_(std::make_unique<Registration>(
          Registration{server.soup_server(), std::move(path), limits, std::move(admit), std::move(opened)})) {
  Registration* r = registration_.get();
  soup_server_add_handler(r->server, r->path.c_str(), Registration::on_upgrade_request, r, nullptr);
}

WebSocketPath::~WebSocketPath() { soup_server_remove_handler(registration_->server, registration_->path.c_str()); }

}  // namespace velto::http
