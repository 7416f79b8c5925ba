#include "vault/item_names.h"

#include <glib.h>

#include "http/http_error.h"
#include "http/trimmed.h"

namespace velto::vault {

namespace {

// Marks, embeddings, overrides and isolates: invisible, yet they reorder what follows, so
// "report<U+202E>fdp.exe" reads as "reportexe.pdf" and hides what the file is.
bool is_direction_control(gunichar c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Dropped rather than refused: they come with file names from elsewhere, and the user can
// do nothing about them; without them the name reads in the order it is stored.
std::string without_direction_controls(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Walked by length, not to the first NUL: a NUL is refused later with the other controls.
  for (const char *p = text.data(), *end = p + text.size(); p < end;) {
    const char* next = g_utf8_next_char(p);
    if (!is_direction_control(g_utf8_get_char(p))) out.append(p, next);
    p = next;
  }
  return out;
}

}  // namespace

std::string checked_name(const std::string& raw, const std::string& label) {
  if (!g_utf8_validate(raw.data(), static_cast<gssize>(raw.size()), nullptr))
    throw http::bad_request(label + " is not valid text.", "INVALID_NAME");
  std::string name = http::trimmed(without_direction_controls(raw));
  if (name.empty()) throw http::bad_request(label + " is required.", "INVALID_NAME");
  if (name.size() > kMaxNameBytes)
    throw http::bad_request(label + " must be at most 255 characters.", "INVALID_NAME");
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) throw http::bad_request(label + " cannot contain control characters.", "INVALID_NAME");
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    throw http::bad_request(label + " cannot contain / or \\.", "INVALID_NAME");
  if (name == "." || name == "..") throw http::bad_request(label + " cannot be \".\" or \"..\".", "INVALID_NAME");
  return name;
}

}  // namespace velto::vault
