// The CBOR reader on any bytes: it either refuses or decodes one item and says how many of
// the bytes it used, never more than it was given.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crypto/cbor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t used = 0;
  auto value = velto::crypto::cbor_decode(input, &used);
  if (!value) return 0;
  if (used == 0 || used > size) __builtin_trap();
  // Decoding the same bytes again stops at the same place.
  std::size_t again = 0;
  if (!velto::crypto::cbor_decode(input.substr(0, used), &again) || again != used) __builtin_trap();
  return 0;
}
