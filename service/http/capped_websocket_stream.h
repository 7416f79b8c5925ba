#pragma once
// The connection under a WebSocket, with reads that fail once one message of the client
// grows past a size (WebSocketMessageSize). libsoup then drops the connection, having held
// at most that much of the message. Writes and closing go to the connection itself.

#include <gio/gio.h>

#include <cstdint>

namespace velto::http {

// A new stream over `connection` (which it keeps a reference on).
GIOStream* capped_websocket_stream(GIOStream* connection, std::uint64_t max_message_bytes);

}  // namespace velto::http
