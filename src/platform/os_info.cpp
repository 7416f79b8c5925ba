/*
 * Describes the running system from /etc/os-release, uname, compile-time macros and the locale
 * variables, and writes it out as JSON. Detection feeds raw text through two parsers that take
 * their input as arguments and read no file or environment themselves. A source that yields
 * nothing leaves an empty version or a null locale, not an error.
 */
#include "os_info.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velto {
namespace {

// Fixed by the build target, not the processor: a 32-bit x86 build on a 64-bit machine answers
// "x86".
constexpr std::string_view compiled_arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "x86";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#elif defined(__powerpc64__)
  return "powerpc64";
#else
  return "unknown";
#endif
}

// A file that cannot be opened reads as empty text, which sends detect() to the kernel release.
std::string read_file(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::optional<std::string> environment_locale() {
  // The first non-empty variable decides, even if it maps to no locale: LC_ALL=C with
  // LANG=de_DE.UTF-8 gives none, not "de-DE".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return locale_tag(value);
  }
  return std::nullopt;
}

}  // namespace

std::string os_release_version(std::string_view os_release) {
  std::istringstream lines{std::string(os_release)};
  std::string line;
  while (std::getline(lines, line)) {
    constexpr std::string_view kKey = "VERSION_ID=";
    if (!line.starts_with(kKey)) continue;
    std::string value = line.substr(kKey.size());
    // Quotes go only as a matching pair, so "24.04" in quotes becomes 24.04, while a lone quote
    // character stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return {};
}

std::optional<std::string> locale_tag(std::string_view posix_locale) {
  // language[_territory][.codeset][@modifier]
  std::string_view base = posix_locale.substr(0, posix_locale.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return std::nullopt;
  std::string tag(base);
  for (char& c : tag) {
    if (c == '_') c = '-';
  }
  return tag;
}

OsInfo OsInfo::detect() {
  OsInfo info;
  info.platform = "linux";
  info.family = "unix";
  info.os_type = "linux";
  info.version = os_release_version(read_file("/etc/os-release"));
  if (info.version.empty()) {
    utsname system{};
    if (uname(&system) == 0) info.version = system.release;
  }
  info.arch = compiled_arch();
  info.locale = environment_locale();
  info.exe_extension = "";
  return info;
}

nlohmann::json OsInfo::to_json() const {
  return {{"platform", platform},
          {"family", family},
          {"osType", os_type},
          {"version", version},
          {"arch", arch},
          {"locale", locale ? nlohmann::json(*locale) : nlohmann::json(nullptr)},
          {"exeExtension", exe_extension}};
}

}  // namespace velto
