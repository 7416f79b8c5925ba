#pragma once
// Compacting a conversation: the local agent's short Markdown summary of everything said so
// far, which then stands in for the whole stored history as one exchange, the user asking
// "Compact this conversation." and the agent answering with the summary.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace velto::agent {

inline constexpr const char* kCompactRequest = "Compact this conversation.";
inline constexpr const char* kCompactedHead = "Here is the conversation so far, compacted:";
// Below this many stored messages (two exchanges) a summary would be no shorter than the
// conversation itself.
inline constexpr std::size_t kShortestCompactable = 4;

// A bullet per user message and a sub-bullet for the reply it got, each the first line of
// its text cut to a readable length; the bullets of an earlier compaction are kept as they are.
std::string compacted_summary(const std::vector<nlohmann::json>& messages);

// The two stored messages that replace `messages`; nothing when there are too few to compact.
std::optional<std::vector<nlohmann::json>> compacted_history(const std::vector<nlohmann::json>& messages,
                                                             std::int64_t now_ms);

}  // namespace velto::agent
