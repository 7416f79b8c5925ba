// The packaged-file resolver on any request path the web view can ask for. While the table
// holds index.html something is always answered, and it is one of the table's own files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "asset_resolver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  const velto::assets::Asset* asset = velto::resolve_asset(path);
  if (asset == nullptr || velto::assets::find(asset->path) != asset) __builtin_trap();
  return 0;
}
