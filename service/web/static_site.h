#pragma once
// The built interface served as the hosted web application: files under the web root with
// their content types, and index.html for any other page path (the app routes itself).

#include <filesystem>
#include <optional>
#include <string>

#include "http/response.h"

namespace velto::web {

// The file a URL path names inside `root`, or index.html for extension-less paths that name
// no file. Nothing for paths that leave the root ("..", encoded slashes, symbolic links
// pointing out) or name a missing asset.
std::optional<std::filesystem::path> resolve_static_path(const std::filesystem::path& root, const std::string& url_path);

http::Response serve_static(const std::filesystem::path& root, const std::string& method, const std::string& url_path);

}  // namespace velto::web
