/*
 * Translates between libsoup messages and the plain Request and Response types, and holds the
 * logging and binding that servers share. read_request copies what handlers need out of the
 * message, and write_response puts their answer back as a mapped file, an event stream or an
 * in-memory body. The request log spans three signals: the start time is stored on the message
 * itself, then read again when that message finishes or aborts.
 */
#include "http/soup_exchange.h"

#include "http/event_stream_connection.h"

#include <cstdio>
#include <stdexcept>

namespace velto::http {

namespace {

constexpr const char* kStartKey = "velto-request-start";

void on_request_started(SoupServer*, SoupServerMessage* msg, gpointer) {
  auto* start = g_new(gint64, 1);
  *start = g_get_monotonic_time();
  // The message owns the timestamp and frees it with g_free, so concurrent requests each keep
  // their own start.
  g_object_set_data_full(G_OBJECT(msg), kStartKey, start, g_free);
}

void log_line(SoupServerMessage* msg, const char* label, const char* outcome) {
  const auto* start = static_cast<const gint64*>(g_object_get_data(G_OBJECT(msg), kStartKey));
  // The monotonic clock counts microseconds, so a difference of 1200 prints as 1.2ms; a message
  // without a stored start prints 0.0ms.
  const double ms = start ? static_cast<double>(g_get_monotonic_time() - *start) / 1000.0 : 0.0;
  GUri* uri = soup_server_message_get_uri(msg);
  std::fprintf(stderr, "%s%s %s %s %.1fms\n", label, soup_server_message_get_method(msg),
               uri ? g_uri_get_path(uri) : "?", outcome, ms);
}

void on_request_finished(SoupServer*, SoupServerMessage* msg, gpointer label) {
  const std::string status = std::to_string(soup_server_message_get_status(msg));
  log_line(msg, static_cast<const char*>(label), status.c_str());
}

void on_request_aborted(SoupServer*, SoupServerMessage* msg, gpointer label) {
  log_line(msg, static_cast<const char*>(label), "aborted");
}

}  // namespace

Request read_request(SoupServerMessage* msg, const char* path, GHashTable* query, std::string body) {
  Request request;
  request.method = soup_server_message_get_method(msg);
  request.path = path ? path : "/";
  request.body = std::move(body);
  if (query) {
    GHashTableIter it;
    gpointer key, value;
    g_hash_table_iter_init(&it, query);
    // A key that came without a value is stored as an empty string, so query_value still reports
    // it as present.
    while (g_hash_table_iter_next(&it, &key, &value))
      request.query[static_cast<const char*>(key)] = value ? static_cast<const char*>(value) : "";
  }
  SoupMessageHeadersIter headers;
  soup_message_headers_iter_init(&headers, soup_server_message_get_request_headers(msg));
  const char *name, *value;
  while (soup_message_headers_iter_next(&headers, &name, &value)) {
    // Request::header compares names exactly, so they are lowered here; repeated headers stay as
    // separate entries and the lookup returns the first.
    gchar* lower = g_ascii_strdown(name, -1);
    request.headers.emplace_back(lower, value);
    g_free(lower);
  }
  GSocketAddress* remote = soup_server_message_get_remote_address(msg);
  // For a peer that is not an IP socket, from_loopback stays false.
  if (remote && G_IS_INET_SOCKET_ADDRESS(remote)) {
    GInetAddress* address = g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(remote));
    request.from_loopback = g_inet_address_get_is_loopback(address);
    gchar* text = g_inet_address_to_string(address);
    request.client_address = text;
    g_free(text);
  }
  return request;
}

void write_response(SoupServerMessage* msg, const Response& response) {
  GMappedFile* mapped = nullptr;
  if (!response.body_file.empty()) {
    GError* error = nullptr;
    // Mapping happens before the status or a header is set, so a file that cannot be opened can
    // still become a clean 500.
    mapped = g_mapped_file_new(response.body_file.c_str(), FALSE, &error);
    if (!mapped) {
      std::fprintf(stderr, "cannot map %s: %s\n", response.body_file.c_str(), error->message);
      g_error_free(error);
      Response failed = Response::error(500, "INTERNAL_ERROR", "Something went wrong on our side. Try again.");
      // Only the cross-origin headers carry over, so a page on another origin can still read the
      // error; the rest described the file. The recursion ends after one step because the failed
      // reply names no body_file.
      for (const auto& header : response.headers)
        if (g_str_has_prefix(header.first.c_str(), "Access-Control-")) failed.headers.push_back(header);
      write_response(msg, failed);
      return;
    }
  }
  soup_server_message_set_status(msg, response.status, nullptr);
  SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
  for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  // Status and headers are already in place at this point, because the callback receives a stream
  // that has been started and may write to it at once.
  if (response.event_stream) {
    response.event_stream(start_event_stream(msg, response.keepalive_ms));
    return;
  }
  if (mapped) {
    if (!response.content_type.empty()) soup_message_headers_replace(headers, "Content-Type", response.content_type.c_str());
    GBytes* bytes = g_mapped_file_get_bytes(mapped);  // shares the mapping, no copy
    soup_message_body_append_bytes(soup_server_message_get_response_body(msg), bytes);
    // The message body holds its own reference to the bytes, and the bytes hold one to the
    // mapping, so dropping both here leaves the file mapped until libsoup is done with it.
    g_bytes_unref(bytes);
    g_mapped_file_unref(mapped);
    return;
  }
  // A reply with neither type nor body, such as a 204 or a redirect, skips this and goes out with
  // status and headers alone. Otherwise the body is copied, since the Response may be gone before
  // libsoup sends it.
  if (!response.content_type.empty() || !response.body.empty())
    soup_server_message_set_response(msg, response.content_type.empty() ? nullptr : response.content_type.c_str(),
                                     SOUP_MEMORY_COPY, response.body.data(), response.body.size());
}

// The label pointer is kept, not copied, so the text must outlive the server; a string literal
// does.
void attach_request_log(SoupServer* server, const char* label) {
  g_signal_connect(server, "request-started", G_CALLBACK(on_request_started), nullptr);
  g_signal_connect(server, "request-finished", G_CALLBACK(on_request_finished), const_cast<char*>(label));
  g_signal_connect(server, "request-aborted", G_CALLBACK(on_request_aborted), const_cast<char*>(label));
}

int listen_on(SoupServer* server, const std::string& host, int port) {
  // Only numeric addresses parse, so a name such as "localhost" gives null and ends in the
  // exception below.
  GSocketAddress* address = g_inet_socket_address_new_from_string(host.c_str(), static_cast<guint>(port));
  if (!address) throw std::runtime_error("The host " + host + " is not an IP address (try 127.0.0.1).");
  GError* error = nullptr;
  const bool ok = soup_server_listen(server, address, static_cast<SoupServerListenOptions>(0), &error);
  g_object_unref(address);
  if (!ok) {
    // The message is built before the GError that owns its text is freed.
    std::string message = "Cannot listen on " + host + ":" + std::to_string(port) + ": " + error->message;
    g_error_free(error);
    throw std::runtime_error(message);
  }
  GSList* uris = soup_server_get_uris(server);
  // With port 0 the system picks the port, so the real number is read back from the server's first
  // URI, before the list is freed.
  int bound = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : port;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  return bound;
}

}  // namespace velto::http
