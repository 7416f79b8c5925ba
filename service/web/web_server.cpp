#include "web/web_server.h"

#include <cstdio>

#include "http/early_refusal.h"
#include "http/idle_connections.h"
#include "http/soup_exchange.h"
#include "web/static_site.h"

namespace velto::web {

namespace {

http::Response plain_text(int status, const char* text) {
  http::Response r;
  r.status = status;
  r.content_type = "text/plain; charset=utf-8";
  r.body = text;
  return r;
}

// Pages and assets are only ever read here: a request that brings a body is answered before
// the body is read (libsoup would otherwise take all of it into memory first).
void on_early(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
  const SoupEncoding encoding = soup_message_headers_get_encoding(headers);
  if (encoding == SOUP_ENCODING_NONE ||
      (encoding == SOUP_ENCODING_CONTENT_LENGTH && soup_message_headers_get_content_length(headers) == 0))
    return;
  const std::string method = soup_server_message_get_method(msg);
  http::refuse_before_body(msg, method == "GET" || method == "HEAD"
                                    ? plain_text(413, "The web application takes no request body.\n")
                                    : serve_static(static_cast<WebServer*>(self)->root(), method, path ? path : "/"));
}

void on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
  // An exception must never unwind into libsoup: it would end the process.
  try {
    http::write_response(msg, serve_static(static_cast<WebServer*>(self)->root(), soup_server_message_get_method(msg),
                                           path ? path : "/"));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "web: internal error: %s\n", error.what());
    http::write_response(msg, plain_text(500, "Something went wrong on our side. Reload the page.\n"));
  }
}

}  // namespace

WebServer::WebServer(std::filesystem::path root)
    : server_(soup_server_new("server-header", "velto-service", nullptr)), root_(std::move(root)) {
  soup_server_add_early_handler(server_, nullptr, on_early, this, nullptr);
  soup_server_add_handler(server_, nullptr, on_request, this, nullptr);
  http::attach_request_log(server_, "web ");
  http::close_idle_connections_the_peer_closed(server_);
}

WebServer::~WebServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

int WebServer::listen(const std::string& host, int port) { return http::listen_on(server_, host, port); }

}  // namespace velto::web
