/*
 * Turns command-line flag and value pairs into AgentOptions fields. apply_agent_flag first asks
 * is_agent_flag whether the name belongs here, then stores the folder as given or passes a number
 * through parse_int with that flag's range. A refused number sets the error text and leaves the
 * option as it was.
 */
#include "agent/agent_options.h"

#include <charconv>

namespace velto::agent {

namespace {

// The whole text must be a number: "40ms" stops at "m" and is refused, as are empty text and a
// leading plus or space.
bool parse_int(const std::string& text, int low, int high, int& out) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

bool is_agent_flag(const std::string& flag) {
  return flag == "--agent-scenarios" || flag == "--agent-start-ms" || flag == "--agent-pacing-ms" ||
         flag == "--agent-max-sockets" || flag == "--agent-link-seconds" || flag == "--agent-max-thread-turns" ||
         flag == "--agent-max-turns";
}

// The error text is never cleared here, so pass it in empty.
bool apply_agent_flag(const std::string& flag, const std::string& value, AgentOptions& options,
                      std::string& error) {
  if (!is_agent_flag(flag)) return false;
  if (flag == "--agent-scenarios") {
    options.scenarios_dir = value;
  } else if (flag == "--agent-start-ms") {
    if (!parse_int(value, 0, 600000, options.start_delay_ms)) error = "--agent-start-ms must be 0 to 600000.";
  } else if (flag == "--agent-pacing-ms") {
    if (!parse_int(value, 0, 10000, options.pacing_ms)) error = "--agent-pacing-ms must be 0 to 10000.";
  } else if (flag == "--agent-link-seconds") {
    if (!parse_int(value, 1, 30 * 24 * 3600, options.link_lifetime_seconds))
      error = "--agent-link-seconds must be 1 to 2592000.";
  } else if (flag == "--agent-max-thread-turns") {
    if (!parse_int(value, 1, 1000, options.max_turns_per_thread)) error = "--agent-max-thread-turns must be 1 to 1000.";
  } else if (flag == "--agent-max-turns") {
    // Only --agent-max-sockets can reach the last branch; a new flag needs its own branch before
    // it.
    if (!parse_int(value, 1, 10000, options.max_turns_per_user)) error = "--agent-max-turns must be 1 to 10000.";
  } else if (!parse_int(value, 1, 1000, options.max_sockets_per_user)) {
    error = "--agent-max-sockets must be 1 to 1000.";
  }
  return true;
}

}  // namespace velto::agent
