#pragma once
// Brotli compression of packaged files.
#include <cstdint>
#include <span>
#include <vector>

namespace velto::assets {

// The window is sized to the input, so the program's decoder never reserves more
// memory for a small file than the file needs.
std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes, int quality);

}  // namespace velto::assets
