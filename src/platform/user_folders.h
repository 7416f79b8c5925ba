#pragma once
// The per-user folders the native commands write into. Both are read from the
// environment at each call (not cached), so a changed HOME or XDG_DATA_HOME
// takes effect at once.
#include <filesystem>

#include "result.h"

namespace velto::user_folders {

// $HOME when set, else the account's entry in the user database.
Result<std::filesystem::path> home();

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
Result<std::filesystem::path> data();

}  // namespace velto::user_folders
