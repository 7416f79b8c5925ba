#pragma once
// A PNG of an RGB picture: 8 bits per channel, no transparency, the rows deflated by zlib.

#include <cstdint>
#include <string>
#include <vector>

namespace velto::formats {

struct Rgb {
  std::uint8_t r, g, b;
};

// A picture of `width` × `height` pixels, row after row; filled with `background`.
struct Picture {
  Picture(int width, int height, Rgb background);
  void fill(int x, int y, int w, int h, Rgb colour);  // clipped to the picture

  int width;
  int height;
  std::vector<Rgb> pixels;
};

std::string png_of(const Picture& picture);

}  // namespace velto::formats
