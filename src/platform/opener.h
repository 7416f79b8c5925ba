#pragma once
// Hands URLs and files to the desktop's default handlers (browser, mail client,
// dialler, the application registered for a file type).
#include <filesystem>
#include <string>

#include "result.h"

namespace velto::opener {

Result<Unit> open_uri(const std::string& uri);
Result<Unit> open_path(const std::filesystem::path& path);
Result<Unit> reveal_path(const std::filesystem::path& path);

}  // namespace velto::opener
