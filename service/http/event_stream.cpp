/*
 * Keeps a libsoup reply open and appends chunks to it. start_event_stream() sets the headers,
 * hooks the message's "finished" signal and the keep-alive timer, and hands the connection to an
 * EventStream. The server's close() and the peer's departure both arrive at Connection::end(),
 * where a null `msg` marks the stream as ended.
 */
#include "http/event_stream.h"

#include <libsoup/soup.h>

#include "http/event_stream_connection.h"

namespace velto::http {

EventStream::EventStream(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

EventStream::~EventStream() { close(); }

bool EventStream::open() const { return connection_->msg != nullptr; }

void EventStream::send(const std::string& id, const std::string& data) {
  connection_->write("id: " + id + "\ndata: " + data + "\n\n");
}

void EventStream::close() { connection_->end(true); }

void EventStream::on_closed(std::function<void()> closed) { connection_->closed = std::move(closed); }

void EventStream::Connection::write(const std::string& text) {
  if (!msg) return;
  // The text is copied, so the caller's string may go away at once. Unpausing makes libsoup send
  // the new chunk.
  soup_message_body_append(soup_server_message_get_response_body(msg), SOUP_MEMORY_COPY, text.data(), text.size());
  soup_server_message_unpause(msg);
}

void EventStream::Connection::end(bool complete) {
  if (!msg) return;
  SoupServerMessage* ending = msg;
  // Cleared before anything else, so a write() or a second end() made from here on, even from the
  // callback, returns at once.
  msg = nullptr;
  if (keepalive) g_source_remove(keepalive);
  keepalive = 0;
  // Disconnected before the reply is completed, so the "finished" signal that follows cannot reach
  // a Connection that may be gone by then.
  g_signal_handler_disconnect(ending, finished_handler);
  if (complete) {
    soup_message_body_complete(soup_server_message_get_response_body(ending));
    soup_server_message_unpause(ending);
  }
  g_object_unref(ending);
  // Moved out first and called last: the callback may drop the EventStream that owns this object,
  // so no member is touched after it.
  if (auto callback = std::move(closed)) callback();
}

std::shared_ptr<EventStream> start_event_stream(SoupServerMessage* msg, int keepalive_ms) {
  auto connection = std::make_unique<EventStream::Connection>();
  // The signal and the timer keep this raw pointer. It stays valid when the unique_ptr moves into
  // the EventStream, whose destructor calls end() and detaches both.
  EventStream::Connection* raw = connection.get();
  raw->msg = static_cast<SoupServerMessage*>(g_object_ref(msg));
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
  soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
  soup_message_headers_replace(headers, "Content-Type", "text/event-stream");
  soup_message_headers_replace(headers, "Cache-Control", "no-cache");
  soup_message_headers_replace(headers, "X-Accel-Buffering", "no");
  // The peer going away (or the reply ending) finishes the message.
  raw->finished_handler = g_signal_connect(msg, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer data) {
                                             static_cast<EventStream::Connection*>(data)->end(false);
                                           }),
                                           raw);
  if (keepalive_ms > 0)
    raw->keepalive = g_timeout_add(static_cast<guint>(keepalive_ms), [](gpointer data) -> gboolean {
      static_cast<EventStream::Connection*>(data)->write(": keep-alive\n\n");
      return G_SOURCE_CONTINUE;
    }, raw);
  // The headers go out at once, so the client knows the stream is open before any event.
  raw->write(": open\n\n");
  return std::make_shared<EventStream>(std::move(connection));
}

}  // namespace velto::http
