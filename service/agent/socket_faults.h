#pragma once
// --dev only: faults on the chat socket for the client's fault tests. The next N upgrades
// can be refused with 401 (the browser sees a 1006 close before any handshake), and the
// next N sockets can be closed with a chosen code after a chosen number of events.
//
//   POST /dev/agent/socket-faults { "refuse": N }
//   POST /dev/agent/socket-faults { "close": 1013, "after_events": 0, "times": N, "reason": "…" }
//   DELETE /dev/agent/socket-faults                  (both)
//   DELETE /dev/agent/socket-faults?only=refusals    (planned closes stay, so a close set up
//                                                     while upgrades are refused lands on the
//                                                     first socket let through)

#include <deque>
#include <optional>

#include "agent/chat_socket.h"
#include "http/router.h"

namespace velto::agent {

class SocketFaults {
 public:
  // Spends one refusal when any is left.
  bool take_refusal();
  // Spends one planned close when any is left.
  std::optional<PlannedClose> take_close();

  void add_refusals(int times) { refusals_ += times; }
  void add_close(PlannedClose close, int times);
  void clear();
  void clear_refusals() { refusals_ = 0; }

 private:
  int refusals_ = 0;
  std::deque<PlannedClose> closes_;
};

void register_socket_fault_routes(http::Router& router, SocketFaults& faults);

}  // namespace velto::agent
