#pragma once
// The files of an interface build folder and the request path each is served under.
#include <filesystem>
#include <string>
#include <vector>

namespace velto::assets {

struct DistFile {
  std::string request_path;  // "/" + the path inside the folder, '/'-separated
  std::filesystem::path file;
};

// Every regular file below `root`, ordered by request path. Throws std::runtime_error
// with a sentence saying how to produce the folder when it is missing.
std::vector<DistFile> scan_dist(const std::filesystem::path& root);

}  // namespace velto::assets
