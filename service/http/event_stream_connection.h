#pragma once
// The libsoup side of an EventStream, for the request pipeline that opens it.

#include <libsoup/soup.h>

#include <functional>
#include <memory>
#include <string>

#include "http/event_stream.h"

namespace velto::http {

struct EventStream::Connection {
  SoupServerMessage* msg = nullptr;  // null once the stream has ended
  gulong finished_handler = 0;
  guint keepalive = 0;
  std::function<void()> closed;

  void write(const std::string& text);
  // Stops the timer and lets the message go; `complete` ends the reply (our side closing).
  void end(bool complete);
};

// Turns the message's reply into an event stream: status and headers must already be set.
std::shared_ptr<EventStream> start_event_stream(SoupServerMessage* msg, int keepalive_ms);

}  // namespace velto::http
