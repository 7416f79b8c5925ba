/*
 * Scans nesting depth before parsing and writes JSON back as compact text. Failures to parse come
 * back as a discarded value, which callers must test for.
 */
#include "http/json_text.h"

namespace velto::http {

bool nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
      continue;
    }
    switch (c) {
      case '"':
        in_string = true;
        break;
      case '[':
      case '{':
        // With a limit of 256 the 256th open bracket passes and the 257th returns true.
        if (++depth > limit) return true;
        break;
      case ']':
      case '}':
        // The depth is unsigned, so a stray closing bracket at zero must not lower it.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return false;
}

nlohmann::json parse_json_text(std::string_view text) {
  if (nests_deeper_than(text, kMaxJsonNesting)) return nlohmann::json(nlohmann::json::value_t::discarded);
  return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
}

std::string json_text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace velto::http
