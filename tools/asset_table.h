#pragma once
// The interface build, compressed and compiled into the program. Every file of the
// build output is one Asset, addressed by its absolute request path ("/index.html",
// "/assets/index-AbC123.js"). The table is static data: nothing is built at start-up.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velto::assets {

struct Asset {
  std::string_view path;                 // absolute request path
  std::span<const std::uint8_t> brotli;  // the file's bytes, Brotli-compressed
  std::size_t size;                      // the file's original size in bytes
  std::string_view content_type;         // what to send as Content-Type
};

// Constant-time: one hash of the path, one read of its bucket's multiplier, one full comparison.
const Asset* find(std::string_view path) noexcept;  // nullptr when absent

// The content-security-policy hashes of every script in the table and of every inline
// script of its HTML pages, each formatted "'sha256-<base64>'".
std::span<const std::string_view> script_hashes() noexcept;

std::span<const Asset> all() noexcept;

}  // namespace velto::assets
