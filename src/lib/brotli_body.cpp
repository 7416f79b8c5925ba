/*
 * Inflates a Brotli stream in one call, into a buffer allocated up front at the expected size.
 */
#include "brotli_body.h"

#include <brotli/decode.h>

namespace velto {

Result<std::string> brotli_decompress(std::span<const std::uint8_t> compressed, std::size_t size) {
  std::string out(size, '\0');
  std::size_t decoded = size;
  const BrotliDecoderResult result = BrotliDecoderDecompress(
      compressed.size(), compressed.data(), &decoded, reinterpret_cast<std::uint8_t*>(out.data()));
  // A shorter stream also decodes successfully, so the byte count is checked too.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != size) {
    return Result<std::string>::fail("The packaged file is damaged and could not be unpacked.");
  }
  return out;
}

}  // namespace velto
