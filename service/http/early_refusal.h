#pragma once
// Answers a request whose body will never be accepted before that body is read. libsoup
// otherwise reads the whole body before any reply can go out: a 1 GiB announced length costs
// 1 GiB of reading (and of memory unless someone drops it), and a client that announces a
// body it never sends waits for a reply that never comes. The connection is taken from
// libsoup, the reply written with "Connection: close", and whatever the peer still sends is
// read and dropped until it hangs up, so a client busy sending its body reads the reply
// rather than a reset. That lingering is bounded in time and bytes.

#include <libsoup/soup.h>

#include "http/response.h"

namespace velto::http {

void refuse_before_body(SoupServerMessage* msg, const Response& reply);

}  // namespace velto::http
