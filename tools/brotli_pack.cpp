/*
 * Compresses one buffer in a single encoder call, with a window chosen from the input's size and
 * an output buffer trimmed afterwards.
 */
#include "brotli_pack.h"

#include <brotli/encode.h>

#include <algorithm>
#include <stdexcept>

namespace velto::assets {

std::vector<std::uint8_t> brotli_compress(std::span<const std::uint8_t> bytes, int quality) {
  // Stops at the first power of two that covers the input: 5000 bytes give 13 bits, as 4096 is too
  // small and 8192 is enough.
  int window_bits = BROTLI_MIN_WINDOW_BITS;
  while (window_bits < BROTLI_MAX_WINDOW_BITS && (std::size_t{1} << window_bits) < bytes.size()) ++window_bits;
  std::vector<std::uint8_t> out(std::max<std::size_t>(BrotliEncoderMaxCompressedSize(bytes.size()), 64));
  std::size_t out_size = out.size();
  if (!BrotliEncoderCompress(std::clamp(quality, BROTLI_MIN_QUALITY, BROTLI_MAX_QUALITY), window_bits,
                             BROTLI_MODE_GENERIC, bytes.size(), bytes.data(), &out_size, out.data()))
    throw std::runtime_error("Brotli could not compress a file");
  out.resize(out_size);
  return out;
}

}  // namespace velto::assets
