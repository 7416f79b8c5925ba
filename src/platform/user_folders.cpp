/*
 * Finds the home and data folders from the environment, with the user database and the home folder
 * as fallbacks. A failed home lookup is passed on unchanged by data().
 */
#include "user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace velto::user_folders {

Result<std::filesystem::path> home() {
  if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') return std::filesystem::path(env);

  long size_hint = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no limit to give, hence the fixed size.
  std::vector<char> buffer(size_hint > 0 ? static_cast<std::size_t>(size_hint) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
  // getpwuid_r returns the error number itself. An account without an entry is no error: it
  // returns 0 and leaves found null.
  if (error != 0) return Result<std::filesystem::path>::fail(std::generic_category().message(error));
  if (found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
    return Result<std::filesystem::path>::fail("Could not find your home folder.");
  }
  // pw_dir points into buffer, so the path copies it before buffer goes.
  return std::filesystem::path(found->pw_dir);
}

Result<std::filesystem::path> data() {
  // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
  if (const char* env = std::getenv("XDG_DATA_HOME"); env != nullptr && env[0] == '/') {
    return std::filesystem::path(env);
  }
  auto home_folder = home();
  if (!home_folder.ok()) return home_folder;
  return home_folder.value() / ".local" / "share";
}

}  // namespace velto::user_folders
