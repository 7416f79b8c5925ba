#include "http/site_server.h"

#include "http/soup_exchange.h"

namespace velto::http {

SiteServer::SiteServer(Answer answer)
    : server_(soup_server_new("server-header", "velto-service", nullptr)), answer_(std::move(answer)) {
  soup_server_add_handler(
      server_, nullptr,
      [](SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
        const Answer& answer = static_cast<SiteServer*>(self)->answer_;
        write_response(msg, answer(soup_server_message_get_method(msg), path ? path : "/"));
      },
      this, nullptr);
  attach_request_log(server_, "web ");
}

SiteServer::~SiteServer() {
  soup_server_disconnect(server_);
  g_object_unref(server_);
}

int SiteServer::listen(const std::string& host, int port) { return listen_on(server_, host, port); }

}  // namespace velto::http
