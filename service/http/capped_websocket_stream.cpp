/*
 * Wraps a connection in two GObject types: an input stream that forwards reads to the connection's
 * own input and counts what arrives, and an outer stream that pairs it with the connection's
 * output. Blocking and non-blocking reads end in the same check, so an oversized message reaches
 * the reader as an ordinary read error. The input owns its counter; the outer stream owns the
 * input and a reference on the connection, and the finalizers let them go.
 */
#include "http/capped_websocket_stream.h"

#include "http/websocket_message_size.h"

namespace {

using velto::http::WebSocketMessageSize;

// --- the input side: reads pass through and are followed frame by frame ---

struct VeltoCappedInput {
  // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
  // parent, and the casts here rely on that.
  GFilterInputStream parent;
  // Owned. A raw pointer because GObject allocates the instance without running C++ constructors
  // or destructors.
  WebSocketMessageSize* size;
};
struct VeltoCappedInputClass {
  GFilterInputStreamClass parent_class;
};

void velto_capped_input_pollable_init(GPollableInputStreamInterface* iface);

// GFilterInputStream is not pollable by itself, so the interface is added here for readers that
// wait on a main loop instead of blocking.
G_DEFINE_TYPE_WITH_CODE(VeltoCappedInput, velto_capped_input, G_TYPE_FILTER_INPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_POLLABLE_INPUT_STREAM, velto_capped_input_pollable_init))

GInputStream* base_of(gpointer stream) { return G_FILTER_INPUT_STREAM(stream)->base_stream; }

// Passes a read's result through the counter. Zero (end of stream) and -1 (the base read has
// already set the error) go back untouched. The counter follows frames across reads, so it must
// see the bytes once and in order. Past the limit the read becomes -1, although the bytes are
// already in the buffer.
gssize followed(gpointer stream, void* buffer, gssize got, GError** error) {
  auto* self = reinterpret_cast<VeltoCappedInput*>(stream);
  if (got > 0 && !self->size->take(static_cast<const unsigned char*>(buffer), static_cast<std::size_t>(got))) {
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_MESSAGE_TOO_LARGE, "A WebSocket message is too large.");
    return -1;
  }
  return got;
}

gssize velto_capped_input_read(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
  return followed(stream, buffer, g_input_stream_read(base_of(stream), buffer, count, cancellable, error), error);
}

// The base has to be checked here: the other pollable methods cast it without asking, relying on
// callers to have had TRUE from this one.
gboolean velto_capped_input_can_poll(GPollableInputStream* stream) {
  GInputStream* base = base_of(stream);
  return G_IS_POLLABLE_INPUT_STREAM(base) && g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(base));
}

gboolean velto_capped_input_is_readable(GPollableInputStream* stream) {
  return g_pollable_input_stream_is_readable(G_POLLABLE_INPUT_STREAM(base_of(stream)));
}

GSource* velto_capped_input_create_source(GPollableInputStream* stream, GCancellable* cancellable) {
  // The base source gets no cancellable because the wrapping source below watches it. That wrapper
  // also makes the callback receive this stream, not the base, and holds its own reference on the
  // base source.
  GSource* base = g_pollable_input_stream_create_source(G_POLLABLE_INPUT_STREAM(base_of(stream)), nullptr);
  GSource* source = g_pollable_source_new_full(stream, base, cancellable);
  g_source_unref(base);
  return source;
}

gssize velto_capped_input_read_nonblocking(GPollableInputStream* stream, void* buffer, gsize count, GError** error) {
  // GIO checks the cancellable before it calls this method, hence the nullptr. When no data is
  // waiting, the base's "would block" error comes back as -1 and is not counted.
  const gssize got =
      g_pollable_input_stream_read_nonblocking(G_POLLABLE_INPUT_STREAM(base_of(stream)), buffer, count, nullptr, error);
  return followed(stream, buffer, got, error);
}

void velto_capped_input_pollable_init(GPollableInputStreamInterface* iface) {
  iface->can_poll = velto_capped_input_can_poll;
  iface->is_readable = velto_capped_input_is_readable;
  iface->create_source = velto_capped_input_create_source;
  iface->read_nonblocking = velto_capped_input_read_nonblocking;
}

void velto_capped_input_finalize(GObject* object) {
  delete reinterpret_cast<VeltoCappedInput*>(object)->size;
  G_OBJECT_CLASS(velto_capped_input_parent_class)->finalize(object);
}

void velto_capped_input_class_init(VeltoCappedInputClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = velto_capped_input_finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = velto_capped_input_read;
}

// Runs inside g_object_new, before the counter is attached; null keeps the finalizer's delete
// harmless until then.
void velto_capped_input_init(VeltoCappedInput* self) { self->size = nullptr; }

// --- the stream: that input, the connection's output, and closing that closes the connection ---

struct VeltoCappedStream {
  GIOStream parent;
  // An owned reference, as is the input below; the getters lend their streams out without adding
  // one.
  GIOStream* connection;
  GInputStream* input;
};
struct VeltoCappedStreamClass {
  GIOStreamClass parent_class;
};

G_DEFINE_TYPE(VeltoCappedStream, velto_capped_stream, G_TYPE_IO_STREAM)

VeltoCappedStream* as_capped(gpointer stream) { return reinterpret_cast<VeltoCappedStream*>(stream); }

GInputStream* velto_capped_stream_input(GIOStream* stream) { return as_capped(stream)->input; }

GOutputStream* velto_capped_stream_output(GIOStream* stream) {
  return g_io_stream_get_output_stream(as_capped(stream)->connection);
}

gboolean velto_capped_stream_close(GIOStream* stream, GCancellable* cancellable, GError** error) {
  return g_io_stream_close(as_capped(stream)->connection, cancellable, error);
}

// Closed as the connection closes itself, asynchronously and on this thread: the generic
// way would close the two halves separately and leave the socket open.
void velto_capped_stream_close_async(GIOStream* stream, int priority, GCancellable* cancellable, GAsyncReadyCallback done,
                               gpointer data) {
  // The task keeps this stream alive until the close ends. Its one reference travels through the
  // connection's close as user data and is dropped in the callback.
  GTask* task = g_task_new(stream, cancellable, done, data);
  g_io_stream_close_async(
      as_capped(stream)->connection, priority, cancellable,
      [](GObject* connection, GAsyncResult* result, gpointer task_ptr) {
        GTask* task = G_TASK(task_ptr);
        GError* error = nullptr;
        if (g_io_stream_close_finish(G_IO_STREAM(connection), result, &error))
          g_task_return_boolean(task, TRUE);
        else
          g_task_return_error(task, error);
        g_object_unref(task);
      },
      task);
}

gboolean velto_capped_stream_close_finish(GIOStream*, GAsyncResult* result, GError** error) {
  return g_task_propagate_boolean(G_TASK(result), error);
}

void velto_capped_stream_finalize(GObject* object) {
  VeltoCappedStream* self = as_capped(object);
  g_clear_object(&self->input);
  g_clear_object(&self->connection);
  G_OBJECT_CLASS(velto_capped_stream_parent_class)->finalize(object);
}

void velto_capped_stream_class_init(VeltoCappedStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = velto_capped_stream_finalize;
  GIOStreamClass* stream_class = G_IO_STREAM_CLASS(klass);
  stream_class->get_input_stream = velto_capped_stream_input;
  stream_class->get_output_stream = velto_capped_stream_output;
  stream_class->close_fn = velto_capped_stream_close;
  stream_class->close_async = velto_capped_stream_close_async;
  stream_class->close_finish = velto_capped_stream_close_finish;
}

void velto_capped_stream_init(VeltoCappedStream* self) {
  self->connection = nullptr;
  self->input = nullptr;
}

}  // namespace

namespace velto::http {

GIOStream* capped_websocket_stream(GIOStream* connection, std::uint64_t max_message_bytes) {
  auto* input = static_cast<VeltoCappedInput*>(g_object_new(velto_capped_input_get_type(), "base-stream",
                                                       g_io_stream_get_input_stream(connection), nullptr));
  // Must be set before the first read, since the counter is used without a null check.
  input->size = new WebSocketMessageSize(max_message_bytes);
  auto* stream = static_cast<VeltoCappedStream*>(g_object_new(velto_capped_stream_get_type(), nullptr));
  stream->connection = G_IO_STREAM(g_object_ref(connection));
  // Takes over the reference from g_object_new, so there is no extra ref or unref; the connection,
  // which the caller still holds, needed one.
  stream->input = G_INPUT_STREAM(input);
  return G_IO_STREAM(stream);
}

}  // namespace velto::http
