#pragma once
// libsoup 3.2 never lets go of a kept-alive connection that the client closes while it waits
// for the next request (fixed upstream in 3.3): the descriptor stays open in CLOSE-WAIT for
// the life of the process, one per such connection, until the service hits its descriptor
// limit and stops answering anyone. Between requests each kept-alive connection of `server`
// is watched here, and once its peer has hung up, its socket is closed.

#include <libsoup/soup.h>

namespace velto::http {

void close_idle_connections_the_peer_closed(SoupServer* server);

}  // namespace velto::http
