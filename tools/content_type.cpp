/*
 * Maps a path to a content type by cutting out the last path segment, taking what follows its last
 * dot and comparing that with a fixed table. Whatever finds no match gets the opaque byte-stream
 * type. The returned views point at string literals, so they stay valid for the whole run.
 */
#include "content_type.h"

#include <array>
#include <cctype>
#include <utility>

namespace velto::assets {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 26> kTypes{{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript; charset=utf-8"},
    {"mjs", "text/javascript; charset=utf-8"},
    {"css", "text/css; charset=utf-8"},
    {"png", "image/png"},
    {"woff2", "font/woff2"},
    {"woff", "font/woff"},
    {"wasm", "application/wasm"},
    {"webmanifest", "application/manifest+json"},
    {"json", "application/json"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"txt", "text/plain; charset=utf-8"},
    {"map", "application/json"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"xml", "application/xml"},
    {"pdf", "application/pdf"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
}};

constexpr std::string_view kOpaque = "application/octet-stream";

// Only `text` is folded to lower case, so `lower` must already be lower case, as the table's keys
// are.
bool equals_lowercase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != lower[i]) return false;
  return true;
}

}  // namespace

std::string_view content_type_for(std::string_view path) noexcept {
  // Without a slash, npos + 1 wraps to 0 and the whole path is the name. Cutting at the slash
  // first keeps the dot of "/v1.2/README" out of the search.
  const std::string_view name = path.substr(path.find_last_of('/') + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return kOpaque;  // no extension, or a dot-file
  // A name ending in a dot gives an empty extension, which equals no key and falls through to the
  // opaque type.
  const std::string_view extension = name.substr(dot + 1);
  for (const auto& [known, type] : kTypes)
    if (equals_lowercase(extension, known)) return type;
  return kOpaque;
}

}  // namespace velto::assets
