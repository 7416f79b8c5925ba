/*
 * Compares the start of the text with a short list of prefixes.
 */
#include "opener_scope.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace velto {

bool opener_allows(std::string_view url) {
  constexpr std::array<std::string_view, 4> kPrefixes = {"http://", "https://", "mailto:", "tel:"};
  return std::any_of(kPrefixes.begin(), kPrefixes.end(), [url](std::string_view prefix) {
    return url.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), url.begin(), [](char expected, char actual) {
             // Only the URL's side is lowered, so the prefixes must stay lowercase. The cast keeps
             // negative char values out of tolower.
             return expected == std::tolower(static_cast<unsigned char>(actual));
           });
  });
}

}  // namespace velto
