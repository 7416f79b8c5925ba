/*
 * Sends a reply on a connection taken from libsoup, then drains the peer's leftover input before
 * closing. refuse_before_body() starts an asynchronous write, on_written() ends the sending side
 * and sets up a read source and a timeout, and whichever of these ends first calls finish(). One
 * heap-allocated Lingering passes through all the callbacks and owns the stream, the socket and
 * the reply text.
 */
#include "http/early_refusal.h"

#include <cstdio>
#include <string>

namespace velto::http {

namespace {

constexpr guint kLingerSeconds = 5;
constexpr gsize kMaxDroppedBytes = 64 * 1024 * 1024;

struct Lingering {
  GIOStream* stream;
  GSocket* socket;
  std::string wire;
  GSource* drain = nullptr;
  guint timeout = 0;
  gsize dropped = 0;
};

// Frees everything, so it must run once and the caller must not touch `lingering` afterwards. Both
// sources go first, since their callbacks hold this pointer. After a failed write neither exists
// yet, hence the null and zero checks.
void finish(Lingering* lingering) {
  if (lingering->drain) {
    g_source_destroy(lingering->drain);
    g_source_unref(lingering->drain);
  }
  if (lingering->timeout) g_source_remove(lingering->timeout);
  g_io_stream_close(lingering->stream, nullptr, nullptr);
  g_object_unref(lingering->stream);
  g_object_unref(lingering->socket);
  delete lingering;
}

gboolean on_readable(GSocket* socket, GIOCondition, gpointer data) {
  auto* lingering = static_cast<Lingering*>(data);
  char scratch[16 * 1024];
  // The limit is checked before each read, so the total can pass 64 MiB by at most one 16 KiB
  // buffer.
  while (lingering->dropped <= kMaxDroppedBytes) {
    GError* error = nullptr;
    const gssize got = g_socket_receive_with_blocking(socket, scratch, sizeof scratch, FALSE, nullptr, &error);
    if (got > 0) {
      lingering->dropped += static_cast<gsize>(got);
      continue;
    }
    // Would-block only means the input is used up for now, so the source stays attached and waits
    // for more. A read of 0 sets no error and falls through to the break.
    const bool later = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
    if (error) g_error_free(error);
    if (later) return G_SOURCE_CONTINUE;
    break;  // the peer hung up, or the connection failed
  }
  finish(lingering);
  return G_SOURCE_REMOVE;
}

void on_written(GObject* out, GAsyncResult* result, gpointer data) {
  auto* lingering = static_cast<Lingering*>(data);
  if (!g_output_stream_write_all_finish(G_OUTPUT_STREAM(out), result, nullptr, nullptr)) {
    finish(lingering);
    return;
  }
  // The end of the reply: the peer sees it complete even while it is still sending.
  g_socket_shutdown(lingering->socket, FALSE, TRUE, nullptr);
  lingering->drain = g_socket_create_source(lingering->socket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                            nullptr);
  g_source_set_callback(lingering->drain, G_SOURCE_FUNC(on_readable), lingering, nullptr);
  g_source_attach(lingering->drain, nullptr);
  lingering->timeout = g_timeout_add_seconds(kLingerSeconds, [](gpointer data) -> gboolean {
    auto* lingering = static_cast<Lingering*>(data);
    // This source ends through the return value below, so its id is cleared to keep finish() from
    // removing it as well.
    lingering->timeout = 0;
    finish(lingering);
    return G_SOURCE_REMOVE;
  }, lingering);
}

std::string wire_text(const Response& reply) {
  std::string wire = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                     soup_status_get_phrase(static_cast<guint>(reply.status)) + "\r\n";
  if (!reply.content_type.empty()) wire += "Content-Type: " + reply.content_type + "\r\n";
  for (const auto& [name, value] : reply.headers) wire += name + ": " + value + "\r\n";
  wire += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
  return wire + reply.body;
}

}  // namespace

void refuse_before_body(SoupServerMessage* msg, const Response& reply) {
  GUri* uri = soup_server_message_get_uri(msg);
  std::fprintf(stderr, "%s %s %d before the body\n", soup_server_message_get_method(msg), uri ? g_uri_get_path(uri) : "?",
               reply.status);
  GSocket* socket = soup_server_message_get_socket(msg);
  // The getter lends its pointer, so a reference is taken before the connection is stolen from the
  // message.
  if (socket) g_object_ref(socket);
  GIOStream* stream = soup_server_message_steal_connection(msg);
  if (!stream || !socket) {
    if (stream) g_object_unref(stream);
    if (socket) g_object_unref(socket);
    return;
  }
  // The asynchronous write does not copy its buffer, so the text lives in Lingering until
  // on_written() runs.
  auto* lingering = new Lingering{stream, socket, wire_text(reply)};
  g_output_stream_write_all_async(g_io_stream_get_output_stream(stream), lingering->wire.data(), lingering->wire.size(),
                                  G_PRIORITY_DEFAULT, nullptr, on_written, lingering);
}

}  // namespace velto::http
