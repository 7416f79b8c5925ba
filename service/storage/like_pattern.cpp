/*
 * Turns a search for 50% into %50\%%, and an empty one into %%, which matches any text.
 */
#include "storage/like_pattern.h"

namespace velto::storage {

std::string contains_pattern(std::string_view text) {
  std::string out = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') out += '\\';
    out += c;
  }
  out += '%';
  return out;
}

}  // namespace velto::storage
