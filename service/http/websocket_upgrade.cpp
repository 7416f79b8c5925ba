#include "http/websocket_upgrade.h"

#include "http/capped_websocket_stream.h"

namespace velto::http {

namespace {

struct Upgrade {
  std::uint64_t max_message_bytes;
  OpenedWebSocket opened;
};

void on_informational_written(SoupServerMessage* msg, gpointer data) {
  if (soup_server_message_get_status(msg) != SOUP_STATUS_SWITCHING_PROTOCOLS) return;
  const Upgrade upgrade = *static_cast<Upgrade*>(data);
  g_object_ref(msg);
  if (GIOStream* connection = soup_server_message_steal_connection(msg)) {
    GIOStream* capped = capped_websocket_stream(connection, upgrade.max_message_bytes);
    g_object_unref(connection);
    const char* origin = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Origin");
    SoupWebsocketConnection* socket = soup_websocket_connection_new(capped, soup_server_message_get_uri(msg),
                                                                    SOUP_WEBSOCKET_CONNECTION_SERVER, origin, nullptr,
                                                                    nullptr);
    g_object_unref(capped);
    upgrade.opened(msg, socket);
    g_object_unref(socket);
  }
  g_object_unref(msg);
}

}  // namespace

bool upgrade_to_websocket(SoupServerMessage* msg, std::uint64_t max_message_bytes, OpenedWebSocket opened) {
  if (!soup_websocket_server_process_handshake(msg, nullptr, nullptr, nullptr, nullptr)) return false;
  g_signal_connect_data(msg, "wrote-informational", G_CALLBACK(on_informational_written),
                        new Upgrade{max_message_bytes, std::move(opened)},
                        [](gpointer data, GClosure*) { delete static_cast<Upgrade*>(data); }, static_cast<GConnectFlags>(0));
  return true;
}

}  // namespace velto::http
