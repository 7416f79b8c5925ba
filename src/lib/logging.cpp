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
  std::fprintf(stderr, "%.*s %.*s: %.*s\n", static_cast<int>(name.size()), name.data(),
               static_cast<int>(target.size()), target.data(), static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
}

}  // namespace velto::logging
