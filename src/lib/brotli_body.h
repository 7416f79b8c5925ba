#pragma once
// Packaged files are stored Brotli-compressed. WebKit does not decode
// `Content-Encoding: br` on custom-scheme responses, so the shell inflates them.
#include <cstdint>
#include <span>
#include <string>

#include "result.h"

namespace velto {

// The original bytes; fails unless the stream decodes to exactly `size` bytes.
Result<std::string> brotli_decompress(std::span<const std::uint8_t> compressed, std::size_t size);

}  // namespace velto
