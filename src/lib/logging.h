#pragma once
// The shell's one logging facility. Records go to standard error as
// "<LEVEL> <target>: <message>"; the level shown is chosen by VELTO_LOG
// (error, warn, info, debug, trace; default info).
#include <optional>
#include <string_view>

namespace velto::logging {

inline constexpr std::string_view kApp = "velto_app_lib";
inline constexpr std::string_view kLocalFiles = "velto_app_lib::local_files";

enum class Level { error, warn, info, debug, trace };

// "error", "warn", "info", "debug" or "trace" exactly; anything else is no level.
std::optional<Level> level_from_name(std::string_view name);

void write(Level level, std::string_view target, std::string_view message);

inline void error(std::string_view target, std::string_view message) { write(Level::error, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(Level::warn, target, message); }
inline void info(std::string_view target, std::string_view message) { write(Level::info, target, message); }
inline void debug(std::string_view target, std::string_view message) { write(Level::debug, target, message); }

}  // namespace velto::logging
