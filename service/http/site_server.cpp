#include "http/site_server.h"

#include <cstdio>
#include <stdexcept>

#include "http/early_refusal.h"
#include "http/idle_connections.h"
#include "http/soup_exchange.h"

namespace velto::http {

namespace {

Response plain_text(int status, const char* text) {
  Response r;
  r.status = status;
  r.content_type = "text/plain; charset=utf-8";
  r.body = text;
  return r;
}

}  // namespace

SiteServer::SiteServer(Answer answer)
    : server_(soup_server_new("server-header", "velto-service", nullptr)), answer_(std::move(answer)) {
  soup_server_add_early_handler(server_, nullptr, on_early, this, nullptr);
  soup_server_add_handler(server_, nullptr, on_request, this, nullptr);
  attach_request_log(server_, "web ");
  close_idle_connections_the_peer_closed(server_);
}

SiteServer::~SiteServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

int SiteServer::listen(const std::string& host, int port) { return listen_on(server_, host, port); }

// Pages and assets are only ever read here: a request that brings a body is answered before
// the body is read (libsoup would otherwise take all of it into memory first).
void SiteServer::on_early(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
  SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
  const SoupEncoding encoding = soup_message_headers_get_encoding(headers);
  if (encoding == SOUP_ENCODING_NONE ||
      (encoding == SOUP_ENCODING_CONTENT_LENGTH && soup_message_headers_get_content_length(headers) == 0))
    return;
  const std::string method = soup_server_message_get_method(msg);
  if (method == "GET" || method == "HEAD") {
    refuse_before_body(msg, plain_text(413, "The web application takes no request body.\n"));
    return;
  }
  refuse_before_body(msg, static_cast<SiteServer*>(self)->answer_safely(method, path));
}

void SiteServer::on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
  write_response(msg, static_cast<SiteServer*>(self)->answer_safely(soup_server_message_get_method(msg), path));
}

Response SiteServer::answer_safely(const std::string& method, const char* path) const {
  // An exception must never unwind into libsoup: it would end the process.
  try {
    return answer_(method, path ? path : "/");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "web: internal error: %s\n", error.what());
    return plain_text(500, "Something went wrong on our side. Reload the page.\n");
  }
}

}  // namespace velto::http
