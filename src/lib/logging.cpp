#include "logging.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

namespace velto::logging {
namespace {

constexpr std::array<std::string_view, 5> kLevelNames = {"ERROR", "WARN", "INFO", "DEBUG", "TRACE"};

Level threshold() {
  const char* configured = std::getenv("VELTO_LOG");
  if (configured == nullptr) return Level::info;
  std::string lower(configured);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return level_from_name(lower).value_or(Level::info);
}

// Messages often quote what a page or a file sent. A newline or carriage return in one
// would start what looks like a record of its own, and terminal escapes could rewrite what
// is on screen: control bytes are written as escapes, so every record stays one line.
std::string escaped(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace

std::optional<Level> level_from_name(std::string_view name) {
  if (name == "error") return Level::error;
  if (name == "warn") return Level::warn;
  if (name == "info") return Level::info;
  if (name == "debug") return Level::debug;
  if (name == "trace") return Level::trace;
  return std::nullopt;
}

void write(Level level, std::string_view target, std::string_view message) {
  if (static_cast<int>(level) > static_cast<int>(threshold())) return;
  // Records come from the main loop and from worker threads; keep lines whole.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const std::string_view name = kLevelNames[static_cast<std::size_t>(level)];
  const std::string line = escaped(message);
  std::fprintf(stderr, "%.*s %.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
               static_cast<int>(target.size()), target.data(), static_cast<int>(line.size()),
               line.data());
  std::fflush(stderr);
}

}  // namespace velto::logging
