#pragma once
// The interface's debug log on disk: one JSON entry per line in
// <data folder>/com.velto/logs/velto-debug.log, rotated at 512 KiB into four
// archives (.1 newest … .4 oldest). Every call does blocking file work; callers on
// the main loop run it on a worker thread.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "result.h"

namespace velto {

class DebugLog {
 public:
  static constexpr std::uintmax_t kRotateAtBytes = 524'288;
  static constexpr int kArchives = 4;
  static constexpr std::size_t kMaxTailLines = 500;

  explicit DebugLog(std::filesystem::path folder) : folder_(std::move(folder)) {}

  // The log of this user: $XDG_DATA_HOME (or ~/.local/share)/com.velto/logs.
  static Result<DebugLog> for_current_user();

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path current_file() const;
  std::filesystem::path archive(int n) const;  // n = 1 (newest) … kArchives (oldest)

  // The last lines across the archives and the current file, oldest first; at least
  // one and at most kMaxTailLines are asked for, whatever max_lines says. A file that
  // exists but cannot be read as UTF-8 text fails the whole read.
  Result<std::vector<std::string>> read_tail(std::uint64_t max_lines) const;

  // Adds each line followed by "\n". The size limit is checked once, before the
  // batch: a full current file is rotated first, so one large batch can overshoot
  // the limit until the next call.
  Result<Unit> append(const std::vector<std::string>& lines) const;

  // Deletes the current file and every archive.
  Result<Unit> clear() const;

 private:
  Result<Unit> rotate() const;

  std::filesystem::path folder_;
};

}  // namespace velto
