/*
 * Builds the download header by walking the file name byte by byte and writing two versions at
 * once: a plain ASCII one and a percent-encoded one that keeps the exact bytes.
 */
#include "agent/attachment_header.h"

#include <cctype>

namespace velto::agent {

namespace {

bool is_plain(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

// RFC 5987 attr-char: letters, digits and !#$&+-.^_`|~ go as they are, every other byte as %XX.
bool is_attr_char(unsigned char c) {
  if (std::isalnum(c)) return true;
  for (char allowed : std::string("!#$&+-.^_`|~"))
    if (c == static_cast<unsigned char>(allowed)) return true;
  return false;
}

}  // namespace

std::string attachment_disposition(const std::string& file_name) {
  static const char* kHex = "0123456789ABCDEF";
  const std::string name = file_name.empty() ? "download" : file_name;
  std::string fallback;
  std::string encoded;
  // The bytes are unsigned so that the shifts below index kHex correctly. A UTF-8 "é" (C3 A9)
  // becomes "__" in the fallback and "%C3%A9" in the encoded name.
  for (unsigned char c : name) {
    fallback.push_back(is_plain(c) ? static_cast<char>(c) : '_');
    if (is_attr_char(c)) {
      encoded.push_back(static_cast<char>(c));
    } else {
      encoded += '%';
      encoded.push_back(kHex[c >> 4]);
      encoded.push_back(kHex[c & 0x0F]);
    }
  }
  return "attachment; filename=\"" + fallback + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace velto::agent
