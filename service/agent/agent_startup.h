#pragma once
// How long the agent of a profile takes to "start" (--agent-start-ms). A real agent is
// provisioned the first time something needs it; here the clock starts at the first chat
// socket or agent API call of the profile, and the agent is ready once the delay has passed
// since then. Until that moment sockets are told "waiting" and the conversation routes
// answer 503, which the client shows as "Your chats are loading…".

#include <cstdint>
#include <map>
#include <string>

namespace velto::agent {

class AgentStartup {
 public:
  explicit AgentStartup(const int& delay_ms) : delay_ms_(delay_ms) {}

  // Starts the profile's agent if nothing had started it yet; returns the milliseconds left
  // before it is ready (0 when it is).
  std::int64_t wake(const std::string& profile_id);

 private:
  std::int64_t remaining_ms(const std::string& profile_id) const;

  const int& delay_ms_;
  std::map<std::string, std::int64_t> woken_at_ms_;  // monotonic time of the first call
};

// For the conversation routes: wakes the agent and throws a 503 "AGENT_STARTING" with
// `Retry-After` (whole seconds) while it is still starting.
void require_started(AgentStartup& startup, const std::string& profile_id);

}  // namespace velto::agent
