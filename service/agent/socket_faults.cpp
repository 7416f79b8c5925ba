/*
 * Holds faults planned over HTTP until the chat socket code takes them. Refusals are a plain count
 * and closes a queue, and the two are spent separately, so planned closes can wait while upgrades
 * are still being refused. The routes keep a reference to the one SocketFaults object, which must
 * outlive the router.
 */
#include "agent/socket_faults.h"

#include "http/http_error.h"
#include "http/json_body.h"

namespace velto::agent {

// Returns before counting down when nothing is left, so taking never pushes the count below zero.
bool SocketFaults::take_refusal() {
  if (refusals_ <= 0) return false;
  --refusals_;
  return true;
}

std::optional<PlannedClose> SocketFaults::take_close() {
  if (closes_.empty()) return std::nullopt;
  // Copied before the pop, which destroys the front entry. The close planned first is spent first.
  PlannedClose close = closes_.front();
  closes_.pop_front();
  return close;
}

// Queues one entry per socket, behind those already waiting: `times` 3 adds three equal closes.
void SocketFaults::add_close(PlannedClose close, int times) {
  for (int i = 0; i < times; ++i) closes_.push_back(close);
}

void SocketFaults::clear() {
  refusals_ = 0;
  closes_.clear();
}

void register_socket_fault_routes(http::Router& router, SocketFaults& faults) {
  // Captured by value in both handlers, as this local is gone once registration returns. They call
  // it before reading anything else from the request.
  auto loopback_only = [](const http::Request& request) {
    if (!request.from_loopback) throw http::HttpError(403, "LOOPBACK_ONLY", "This is only available on this computer.");
  };
  router.add("POST", "/dev/agent/socket-faults", [&faults, loopback_only](http::Request& request) {
    loopback_only(request);
    http::JsonBody body(request);
    const long long times = body.optional_integer("times", "Times").value_or(1);
    if (times < 1 || times > 1000) throw http::bad_request("Times must be between 1 and 1000.");
    // A request with "refuse" ends here, so any "close" beside it is ignored. "times" is still
    // range-checked but counts only for closes.
    if (auto refuse = body.optional_integer("refuse", "Refuse")) {
      if (*refuse < 1 || *refuse > 1000) throw http::bad_request("Refuse must be between 1 and 1000.");
      faults.add_refusals(static_cast<int>(*refuse));
      return http::Response::no_content();
    }
    auto code = body.optional_integer("close", "Close");
    if (!code) throw http::bad_request("Give \"refuse\" or \"close\".");
    if (*code != 1000 && *code != 1006 && *code != 1008 && *code != 1011 && *code != 1013 &&
        !(*code >= 4000 && *code <= 4999))
      throw http::bad_request("Close must be 1000, 1006, 1008, 1011, 1013 or 4000 to 4999.");
    const long long after = body.optional_integer("after_events", "After events").value_or(0);
    if (after < 0 || after > 100000) throw http::bad_request("After events must be between 0 and 100000.");
    // The range checks above keep all three numbers within int.
    faults.add_close({static_cast<int>(*code), static_cast<int>(after), body.optional_string("reason", "Reason").value_or("")},
                     static_cast<int>(times));
    return http::Response::no_content();
  });
  router.add("DELETE", "/dev/agent/socket-faults", [&faults, loopback_only](http::Request& request) {
    loopback_only(request);
    const auto only = request.query_value("only");
    if (!only) {
      faults.clear();
    } else if (*only == "refusals") {
      faults.clear_refusals();
    } else {
      // Any other value is an error, so a mistyped filter does not clear both kinds.
      throw http::bad_request("Only can only be \"refusals\".");
    }
    return http::Response::no_content();
  });
}

}  // namespace velto::agent
