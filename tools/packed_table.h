#pragma once
// An interface build folder turned into the contents of an asset table: every file
// compressed, placed by the perfect hash, plus the scripts' policy hashes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "path_hash.h"

namespace velto::assets {

struct PackedAsset {
  std::string path;
  std::string_view content_type;
  std::size_t size = 0;
  std::vector<std::uint8_t> brotli;
};

struct PackedTable {
  std::vector<PackedAsset> assets;  // in slot order
  hashing::HashMode hash_mode = hashing::HashMode::sampled;
  std::vector<std::uint64_t> multipliers;  // one per perfect-hash bucket
  std::vector<std::string> script_hashes;  // each "'sha256-<base64>'", no repeats
};

struct PackOptions {
  int quality = 9;
  unsigned jobs = 1;
};

PackedTable pack_dist(const std::filesystem::path& root, const PackOptions& options);

}  // namespace velto::assets
