/*
 * Boils a stored conversation down to Markdown bullets and wraps them in a two-message history.
 * Each message adds at most one shortened line, except an earlier summary, which is carried over
 * whole so that repeated compactions lose nothing from it. Messages are read leniently: a missing
 * or wrongly typed field counts as empty text and adds no bullet.
 */
#include "agent/compaction.h"
#include "http/trimmed.h"

#include <sstream>
#include <string>

namespace velto::agent {

using nlohmann::json;

namespace {

using http::trimmed;

// Counted in bytes, not characters, and before the ellipsis is added.
constexpr std::size_t kLineLength = 120;

std::string text_of(const json& message, const char* field) {
  auto it = message.find(field);
  return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The first line with words on it, without a heading's marks, cut at a whole UTF-8 character.
std::string first_line(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = trimmed(line);
    // "## Plan" becomes "Plan", while a line of only marks such as "##" is passed over for the
    // next one.
    const auto words = line.find_first_not_of("# ");
    if (words == std::string::npos) continue;
    line = line.substr(words);
    if (line.size() <= kLineLength) return line;
    // The line is longer than the limit here, so line[120] exists. If a two-byte character fills
    // bytes 119 and 120, the cut moves back to 119 and drops it whole.
    std::size_t cut = kLineLength;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    return trimmed(line.substr(0, cut)) + "…";
  }
  return "";
}

// A reply's words: its final text, else the last text it wrote between tool calls.
std::string reply_text(const json& message) {
  std::string content = text_of(message, "content");
  if (!trimmed(content).empty()) return content;
  if (auto segments = message.find("segments"); segments != message.end() && segments->is_array())
    for (auto it = segments->rbegin(); it != segments->rend(); ++it)
      if (it->is_string() && !trimmed(it->get<std::string>()).empty()) return it->get<std::string>();
  return "";
}

}  // namespace

std::string compacted_summary(const std::vector<json>& messages) {
  std::string out = std::string(kCompactedHead) + "\n\n";
  for (const json& message : messages) {
    const std::string role = text_of(message, "role");
    const std::string content = text_of(message, "content");
    if (role == "user") {
      // An earlier compaction's own request would otherwise show up as something the user said.
      if (trimmed(content) == kCompactRequest) continue;
      if (const std::string line = first_line(content); !line.empty()) out += "- You: " + line + "\n";
    } else if (role == "assistant") {
      // rfind with position 0 tests for a prefix only; a reply that quotes the heading further on
      // is summarized normally.
      if (content.rfind(kCompactedHead, 0) == 0) {
        // An earlier summary: its bullets already say what came before.
        const std::string earlier = trimmed(content.substr(std::char_traits<char>::length(kCompactedHead)));
        if (!earlier.empty()) out += earlier + "\n";
        continue;
      }
      if (const std::string line = first_line(reply_text(message)); !line.empty()) out += "  - Velto: " + line + "\n";
    }
  }
  return out;
}

std::optional<std::vector<json>> compacted_history(const std::vector<json>& messages, std::int64_t now_ms) {
  // The result has two messages, so compacting again straight away returns nothing until at least
  // two more are stored.
  if (messages.size() < kShortestCompactable) return std::nullopt;
  return std::vector<json>{
      {{"role", "user"}, {"content", kCompactRequest}, {"at", now_ms}},
      {{"role", "assistant"},
       {"content", compacted_summary(messages)},
       {"startedAt", now_ms},
       {"at", now_ms},
       {"durationMs", 0},
       {"model", "velto-local-1"}},
  };
}

}  // namespace velto::agent
