/*
 * Holds an RGB picture in memory and encodes it as a PNG. png_of lays the rows out as bytes,
 * deflates them in one go, and wraps header, data and end mark as chunks through put_chunk, in the
 * order the format demands.
 */
#include "formats/png_image.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace velto::formats {

namespace {

void put32(std::string& out, std::uint32_t value) {
  // Highest byte first, as PNG requires: 258 is written as 00 00 01 02.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void put_chunk(std::string& out, const char* type, const std::string& data) {
  // The length counts the data alone, while the checksum below covers the type and the data.
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  put32(out, static_cast<std::uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

}  // namespace

// Neither side may be negative, as the cast to size_t would turn it into a huge number.
Picture::Picture(int w, int h, Rgb background)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), background) {}

void Picture::fill(int x, int y, int w, int h, Rgb colour) {
  // Clipping happens in the loop bounds: x = -2 with w = 5 colours columns 0 to 2. A zero or
  // negative size draws nothing.
  for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
    for (int column = std::max(x, 0); column < std::min(x + w, width); ++column)
      pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] =
          colour;
}

std::string png_of(const Picture& picture) {
  // Each row starts with its filter byte: 0, none.
  std::string rows;
  // A 2 by 2 picture takes 2 * (1 + 6) = 14 bytes.
  rows.reserve(static_cast<std::size_t>(picture.height) * (1 + 3 * static_cast<std::size_t>(picture.width)));
  for (int y = 0; y < picture.height; ++y) {
    rows.push_back('\0');
    for (int x = 0; x < picture.width; ++x) {
      const Rgb& pixel = picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                        static_cast<std::size_t>(x)];
      rows.push_back(static_cast<char>(pixel.r));
      rows.push_back(static_cast<char>(pixel.g));
      rows.push_back(static_cast<char>(pixel.b));
    }
  }
  // The worst-case size; compress2 replaces it with the real one, and the resize below cuts the
  // unused tail.
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(packed_size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("the picture could not be compressed");
  packed.resize(packed_size);

  std::string header;
  put32(header, static_cast<std::uint32_t>(picture.width));
  put32(header, static_cast<std::uint32_t>(picture.height));
  // The explicit length matters, as the text would otherwise end at its first zero byte.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, deflate, adaptive filters, no interlace

  std::string png = "\x89PNG\r\n\x1a\n";
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", "");
  return png;
}

}  // namespace velto::formats
