#pragma once
// What the interface may learn about the machine it runs on.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velto {

struct OsInfo {
  std::string platform;        // "linux"
  std::string family;          // "unix"
  std::string os_type;         // "linux"
  std::string version;         // the distribution's VERSION_ID, else the kernel release
  std::string arch;            // "x86_64", "aarch64", …
  std::optional<std::string> locale;  // BCP 47, e.g. "en-US"; none when unset or "C"
  std::string exe_extension;   // "" on Linux

  // Read once at start-up: the answers do not change while the program runs.
  static OsInfo detect();
  nlohmann::json to_json() const;
};

// VERSION_ID from the text of /etc/os-release, unquoted; empty when absent.
std::string os_release_version(std::string_view os_release);
// "en_US.UTF-8" → "en-US", "de" → "de"; "C", "POSIX" and "" → none.
std::optional<std::string> locale_tag(std::string_view posix_locale);

}  // namespace velto
