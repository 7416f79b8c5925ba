/*
 * Tracks when each profile was first woken and works out how much of the start delay is left,
 * which the conversation routes turn into a 503 until it reaches zero.
 */
#include "agent/agent_startup.h"

#include <glib.h>

#include <algorithm>

#include "http/http_error.h"

namespace velto::agent {

namespace {

std::int64_t monotonic_ms() { return g_get_monotonic_time() / 1000; }

}  // namespace

std::int64_t AgentStartup::remaining_ms(const std::string& profile_id) const {
  if (delay_ms_ <= 0) return 0;
  auto it = woken_at_ms_.find(profile_id);
  // A profile not woken yet still has the whole delay ahead of it.
  if (it == woken_at_ms_.end()) return delay_ms_;
  return std::max<std::int64_t>(0, it->second + delay_ms_ - monotonic_ms());
}

std::int64_t AgentStartup::wake(const std::string& profile_id) {
  // emplace leaves an existing entry alone, so repeated calls never restart the clock.
  if (delay_ms_ > 0) woken_at_ms_.emplace(profile_id, monotonic_ms());
  return remaining_ms(profile_id);
}

void require_started(AgentStartup& startup, const std::string& profile_id) {
  const std::int64_t left = startup.wake(profile_id);
  if (left == 0) return;
  http::HttpError starting(503, "AGENT_STARTING", "Your assistant is starting. Try again in a moment.");
  // Rounded up so a client does not retry too early: 1500 ms left gives 2, and 1 ms gives 1.
  starting.headers.emplace_back("Retry-After", std::to_string((left + 999) / 1000));
  throw starting;
}

}  // namespace velto::agent
