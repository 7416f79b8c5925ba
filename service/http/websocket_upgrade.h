#pragma once
// Completes a WebSocket upgrade here instead of through libsoup's WebSocket handler, so the
// connection under the socket caps the size of each message (capped_websocket_stream) and
// no compression is negotiated: a small compressed frame could inflate to gigabytes.

#include <libsoup/soup.h>

#include <cstdint>
#include <functional>

namespace velto::http {

using OpenedWebSocket = std::function<void(SoupServerMessage*, SoupWebsocketConnection*)>;

// Answers the handshake in `msg`: 101, or a 4xx that says what is wrong with it (then false).
// Once the 101 is on the wire, `opened` gets the socket (and may keep a reference on it).
bool upgrade_to_websocket(SoupServerMessage* msg, std::uint64_t max_message_bytes, OpenedWebSocket opened);

}  // namespace velto::http
