/*
 * Converts between UTF-8 bytes and scalar values. All the checking of multi-byte sequences sits in
 * decode; is_valid and repaired step through a text by the size it returns, which is at least 1,
 * so their loops end. A malformed sequence advances by a single byte, and the bytes after it are
 * examined afresh.
 */
#include "utf8.h"

namespace velto::utf8 {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

Decoded decode(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const std::size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};

  // The lead byte fixes the length and the allowed range of the second byte;
  // the tight ranges are what rule out overlong forms, surrogates and values
  // above U+10FFFF.
  std::size_t size = 0;
  unsigned char second_min = 0x80, second_max = 0xBF;
  char32_t scalar = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2, scalar = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3, scalar = lead & 0x0F;
    // The bytes E0 80 AF would otherwise decode to "/"; 80 is below A0, so they are rejected.
    if (lead == 0xE0) second_min = 0xA0;
    if (lead == 0xED) second_max = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4, scalar = lead & 0x07;
    if (lead == 0xF0) second_min = 0x90;
    if (lead == 0xF4) second_max = 0x8F;
  } else {
    return {kReplacement, 1};
  }
  // The length test must come first: it keeps byte(1) and the loop below inside the text.
  if (left < size || byte(1) < second_min || byte(1) > second_max) return {kReplacement, 1};
  for (std::size_t i = 1; i < size; ++i) {
    if (!is_continuation(byte(i))) return {kReplacement, 1};
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    scalar = (scalar << 6) | (byte(i) & 0x3F);
  }
  return {scalar, size};
}

bool is_valid(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const Decoded d = decode(text, at);
    // The size tells an error from a genuine U+FFFD in the text, which takes three bytes.
    if (d.scalar == kReplacement && d.size == 1) return false;
    at += d.size;
  }
  return true;
}

// Does not check its input: c must be a scalar value no higher than U+10FFFF, as decode returns.
void append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string repaired(std::string_view text) {
  if (is_valid(text)) return std::string(text);
  std::string out;
  // A bad byte grows from one byte to three, so the spare 8 cover four of them before the string
  // has to grow.
  out.reserve(text.size() + 8);
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = decode(text, at);
    append(out, d.scalar);
    at += d.size;
  }
  return out;
}

}  // namespace velto::utf8
