#pragma once
// UTF-8 as the native commands need it. Texts reach the shell from the page and
// from files on disk, and either may hold byte sequences that are not UTF-8;
// decoding here never fails: each byte that does not start a well-formed
// sequence counts as one U+FFFD REPLACEMENT CHARACTER, so a bad byte can never
// merge with its neighbours into something else (a "/" or a ".").
#include <cstddef>
#include <string>
#include <string_view>

namespace velto::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t scalar;   // kReplacement when the byte at the position is invalid
  std::size_t size;  // bytes consumed, at least 1
};

// Decodes the scalar value starting at text[at]; at must be < text.size().
Decoded decode(std::string_view text, std::size_t at);

// Whether every byte of text belongs to a well-formed sequence (NUL included).
bool is_valid(std::string_view text);

void append(std::string& out, char32_t scalar);

// text with every invalid byte replaced by U+FFFD; valid text comes back unchanged.
std::string repaired(std::string_view text);

}  // namespace velto::utf8
