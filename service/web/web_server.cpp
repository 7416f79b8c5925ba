#include "web/web_server.h"

#include "http/soup_exchange.h"
#include "web/static_site.h"

namespace velto::web {

WebServer::WebServer(std::filesystem::path root)
    : server_(soup_server_new("server-header", "velto-service", nullptr)), root_(std::move(root)) {
  soup_server_add_handler(
      server_, nullptr,
      [](SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
        const auto& root = static_cast<WebServer*>(self)->root_;
        http::write_response(msg, serve_static(root, soup_server_message_get_method(msg), path ? path : "/"));
      },
      this, nullptr);
  http::attach_request_log(server_, "web ");
}

WebServer::~WebServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

int WebServer::listen(const std::string& host, int port) { return http::listen_on(server_, host, port); }

}  // namespace velto::web
