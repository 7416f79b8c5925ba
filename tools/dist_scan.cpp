/*
 * Walks a build folder recursively and pairs each regular file with its request path.
 */
#include "dist_scan.h"

#include <algorithm>
#include <stdexcept>

namespace velto::assets {

std::vector<DistFile> scan_dist(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code overload returns false for a missing path instead of throwing its own
  // filesystem error, so the caller gets this message.
  if (!fs::is_directory(root, ec))
    throw std::runtime_error("the interface build output " + root.string() +
                             " does not exist; run `npm run build:web` first (`make build` does it)");
  std::vector<DistFile> files;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink), end; it != end;
       ++it) {
    if (!it->is_regular_file()) continue;
    files.push_back({"/" + fs::relative(it->path(), root).generic_string(), it->path()});
  }
  // Directory iteration order is unspecified; sorting gives the same list for the same set of
  // files.
  std::sort(files.begin(), files.end(),
            [](const DistFile& a, const DistFile& b) { return a.request_path < b.request_path; });
  return files;
}

}  // namespace velto::assets
