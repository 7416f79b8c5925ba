// The web port's path resolver on any URL path, over the shell tests' small built interface.
// Whatever the path, the answer is nothing or a regular file inside the root: escapes through
// "..", encoded slashes or NULs must not find a way out.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "web/static_site.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path root = fs::canonical(VELTO_FUZZ_STATIC_ROOT);
  const std::string url_path(reinterpret_cast<const char*>(data), size);
  const auto file = velto::web::resolve_static_path(root, url_path);
  if (!file) return 0;
  std::error_code error;
  const fs::path real = fs::canonical(*file, error);
  if (error || !fs::is_regular_file(real)) __builtin_trap();
  const auto [root_end, unused] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  if (root_end != root.end()) __builtin_trap();
  return 0;
}
