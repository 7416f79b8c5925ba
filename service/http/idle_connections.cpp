/*
 * Watches sockets between requests. The server's "request-finished" and "request-aborted" signals
 * start a watch and "request-started" stops it, so libsoup alone reads the socket during a
 * request. The IdleWatches object is attached to the server as object data and is deleted along
 * with it.
 */
#include "http/idle_connections.h"

#include <sys/socket.h>

#include <cerrno>
#include <map>

namespace velto::http {

namespace {

constexpr const char* kWatchesKey = "velto-idle-connection-watches";

// The connections waiting for their next request, by socket.
class IdleWatches {
 public:
  IdleWatches() = default;
  IdleWatches(const IdleWatches&) = delete;
  IdleWatches& operator=(const IdleWatches&) = delete;
  ~IdleWatches() {
    while (!watches_.empty()) stop(watches_.begin()->first);
  }

  void start(GSocket* socket) {
    // A second source for the same socket would be lost, because emplace() does not replace an
    // existing entry.
    if (watches_.count(socket) || g_socket_is_closed(socket)) return;
    GSource* source = g_socket_create_source(socket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
    g_source_set_callback(source, G_SOURCE_FUNC(on_readable), this, nullptr);
    g_source_attach(source, nullptr);
    // The map holds its own reference, so the socket stays alive, and its address cannot be reused
    // for another, while it is a key.
    watches_.emplace(G_SOCKET(g_object_ref(socket)), source);
  }

  void stop(GSocket* socket) {
    auto it = watches_.find(socket);
    if (it == watches_.end()) return;
    // The source goes before the socket reference, since its callback works on that socket.
    g_source_destroy(it->second);
    g_source_unref(it->second);
    watches_.erase(it);
    g_object_unref(socket);
  }

 private:
  // Readable while idle: either the next request is coming (libsoup reads it; the watch
  // starts again once it is answered) or the peer has hung up.
  static gboolean on_readable(GSocket* socket, GIOCondition, gpointer self_ptr) {
    auto* self = static_cast<IdleWatches*>(self_ptr);
    if (!g_socket_is_closed(socket)) {
      char next = 0;
      // MSG_PEEK leaves the byte in place for libsoup to read as the start of the next request. A
      // result of 1 means data is waiting, 0 means the peer closed, and a negative one is either a
      // passing condition, which keeps the watch, or a failure.
      const ssize_t got = recv(g_socket_get_fd(socket), &next, 1, MSG_PEEK | MSG_DONTWAIT);
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return G_SOURCE_CONTINUE;
      if (got <= 0) g_socket_close(socket, nullptr);  // hung up (or reset) while idle
    }
    self->stop(socket);
    return G_SOURCE_REMOVE;
  }

  std::map<GSocket*, GSource*> watches_;
};

IdleWatches& watches_of(SoupServer* server) {
  return *static_cast<IdleWatches*>(g_object_get_data(G_OBJECT(server), kWatchesKey));
}

void on_request_started(SoupServer* server, SoupServerMessage* msg, gpointer) {
  if (GSocket* socket = soup_server_message_get_socket(msg)) watches_of(server).stop(socket);
}

void on_request_done(SoupServer* server, SoupServerMessage* msg, gpointer) {
  // A socket that switched protocols belongs to its WebSocket now.
  if (soup_server_message_get_status(msg) == SOUP_STATUS_SWITCHING_PROTOCOLS) return;
  if (GSocket* socket = soup_server_message_get_socket(msg)) watches_of(server).start(socket);
}

}  // namespace

void close_idle_connections_the_peer_closed(SoupServer* server) {
  // Set before the signals are connected, because watches_of() dereferences this data without a
  // check.
  g_object_set_data_full(G_OBJECT(server), kWatchesKey, new IdleWatches,
                         [](gpointer watches) { delete static_cast<IdleWatches*>(watches); });
  g_signal_connect(server, "request-started", G_CALLBACK(on_request_started), nullptr);
  g_signal_connect(server, "request-finished", G_CALLBACK(on_request_done), nullptr);
  g_signal_connect(server, "request-aborted", G_CALLBACK(on_request_done), nullptr);
}

}  // namespace velto::http
