/*
 * Answers page and asset requests from a folder on disk. serve_static checks the method and that a
 * build exists, lets resolve_static_path choose a file, then reads it whole into memory and sets
 * its type and cache headers.
 */
#include "web/static_site.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "content_type.h"
#include "http/router.h"

namespace velto::web {

namespace fs = std::filesystem;

namespace {

// Both paths are resolved through symbolic links first, and a path that cannot be resolved counts
// as outside.
bool is_inside(const fs::path& root, const fs::path& file) {
  std::error_code ec;
  const fs::path real_root = fs::canonical(root, ec);
  if (ec) return false;
  const fs::path real_file = fs::canonical(file, ec);
  if (ec) return false;
  // Compares whole path components, not characters, so /srv/web-old is not taken to be inside
  // /srv/web.
  auto [root_end, _] = std::mismatch(real_root.begin(), real_root.end(), real_file.begin(), real_file.end());
  return root_end == real_root.end();
}

bool is_file(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec);
}

}  // namespace

std::optional<fs::path> resolve_static_path(const fs::path& root, const std::string& url_path) {
  std::vector<std::string> segments;
  if (!http::split_path(url_path, segments)) return std::nullopt;
  fs::path file = root;
  for (const std::string& segment : segments) {
    // Checked segment by segment before joining, since a slash within one segment would add
    // further path parts.
    if (segment == ".." || segment == "." || segment.find('/') != std::string::npos ||
        segment.find('\\') != std::string::npos)
      return std::nullopt;
    if (!segment.empty()) file /= segment;
  }
  std::error_code ec;
  // A folder stands for its index.html, so the root path "/" leads to the app's own page.
  if (fs::is_directory(file, ec)) file /= "index.html";
  if (is_file(file)) return is_inside(root, file) ? std::optional(file) : std::nullopt;
  // A page path of the app (no extension) gets the app itself; a missing asset is a 404.
  const std::string last = segments.empty() ? std::string() : segments.back();
  // Only the last segment decides: a missing /settings/profile gets the app, a missing
  // /assets/app.js gets nothing.
  if (last.find('.') != std::string::npos) return std::nullopt;
  const fs::path index = root / "index.html";
  return is_file(index) ? std::optional(index) : std::nullopt;
}

http::Response serve_static(const fs::path& root, const std::string& method, const std::string& url_path) {
  auto text = [](int status, const std::string& body) {
    http::Response r;
    r.status = status;
    r.content_type = "text/plain; charset=utf-8";
    r.body = body;
    return r;
  };
  if (method != "GET" && method != "HEAD") return text(405, "Only GET and HEAD are served here.\n");
  std::error_code ec;
  // Tested before the path is resolved, so a missing build is reported as 503 instead of a 404 for
  // each page.
  if (!fs::is_regular_file(root / "index.html", ec))
    return text(503, "The Velto interface has not been built yet. Run `make build`, then reload this page.\n");
  auto file = resolve_static_path(root, url_path);
  if (!file) return text(404, "Not found.\n");
  std::ifstream in(*file, std::ios::binary);
  // The file can vanish or be unreadable even though it was found a moment ago.
  if (!in) return text(404, "Not found.\n");
  http::Response r;
  r.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  r.content_type = std::string(assets::content_type_for(file->string()));
  r.with_header("X-Content-Type-Options", "nosniff");
  // Vite names built assets by their content hash, so they never change under one name.
  const bool hashed = url_path.compare(0, 8, "/assets/") == 0;
  // Other paths get no-cache, which makes the browser check again before reusing a copy;
  // index.html keeps its name from build to build.
  r.with_header("Cache-Control", hashed ? "public, max-age=31536000, immutable" : "no-cache");
  return r;
}

}  // namespace velto::web
