#pragma once
// Server-sent events as the route modules see them: a reply that stays open and carries one
// event at a time, with a comment line in idle periods so proxies and the browser keep the
// connection. The libsoup message stays in here.

#include <functional>
#include <memory>
#include <string>

namespace velto::http {

class EventStream {
 public:
  struct Connection;  // libsoup's side

  explicit EventStream(std::unique_ptr<Connection> connection);
  ~EventStream();  // ends the reply if it is still open
  EventStream(const EventStream&) = delete;
  EventStream& operator=(const EventStream&) = delete;

  // "id: <id>\ndata: <data>\n\n"; data is one line (JSON).
  void send(const std::string& id, const std::string& data);
  // Ends the reply; nothing more is sent.
  void close();
  bool open() const;
  // Called once when the stream ends, from either side (the peer went away, or close()).
  void on_closed(std::function<void()> closed);

 private:
  std::unique_ptr<Connection> connection_;
};

// What a route returns to answer with a stream (Response::event_stream): called with the
// open stream once the reply's headers are on their way.
using EventStreamOpened = std::function<void(std::shared_ptr<EventStream> stream)>;

}  // namespace velto::http
