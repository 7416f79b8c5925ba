#pragma once
// How the local agent behaves: where extra scenario files live, how long it pretends to
// start, how fast it streams, how many chat sockets and turns one account may have and how
// long the download links it writes keep working. Set by flags of velto-service; tests
// shorten the timings.

#include <filesystem>
#include <string>

namespace velto::agent {

struct AgentOptions {
  std::filesystem::path scenarios_dir;  // empty: built-in scenarios only
  int start_delay_ms = 0;               // "waiting" before the first session of a profile
  int pacing_ms = 40;                   // pause between two streamed events of a turn
  int max_sockets_per_user = 5;         // the next socket is closed with 4429
  // Turns running or waiting their turn, on one thread and over all of one account's threads:
  // one more is refused with an "error" event. They play on when every socket has gone.
  int max_turns_per_thread = 10;
  int max_turns_per_user = 20;
  int link_lifetime_seconds = 3600;     // download links the agent writes stop working after this
};

// Applies one "--agent-…" flag. Returns false when `flag` is not one of ours; sets `error`
// (and returns true) when it is ours but the value is refused.
bool apply_agent_flag(const std::string& flag, const std::string& value, AgentOptions& options,
                      std::string& error);
bool is_agent_flag(const std::string& flag);

inline constexpr const char* kAgentFlagsUsage =
    "Local agent:\n"
    "  --agent-scenarios DIR      extra scenario files (*.json) to play on their trigger\n"
    "  --agent-start-ms N         the agent of a profile \"starts\" for N ms first (0)\n"
    "  --agent-pacing-ms N        pause between streamed events (40)\n"
    "  --agent-max-sockets N      chat sockets one account may keep open (5)\n"
    "  --agent-max-thread-turns N turns running or waiting on one conversation (10)\n"
    "  --agent-max-turns N        turns running or waiting over one account's conversations (20)\n"
    "  --agent-link-seconds N     lifetime of the download links the agent writes (3600)\n";

}  // namespace velto::agent
