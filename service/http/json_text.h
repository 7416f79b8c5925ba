#pragma once
// JSON text in and out of the service, safe whatever the peer sent. Reading refuses nesting
// deeper than any client builds: the parser itself is iterative, but writing a value back out
// (storing metadata, echoing it in a reply) recurses once per level, and tens of thousands of
// levels in a small body would overflow the stack. Writing replaces bytes that are not UTF-8
// (a path segment or query value copied into a message) instead of throwing.

#include <nlohmann/json.hpp>
#include <cstddef>
#include <string>
#include <string_view>

namespace velto::http {

inline constexpr std::size_t kMaxJsonNesting = 256;

// Whether arrays and objects in `text` open more than `limit` levels deep (brackets inside
// strings do not count). Cheap enough to run before every parse.
bool nests_deeper_than(std::string_view text, std::size_t limit);

// The value, or a discarded one when `text` is not JSON or nests deeper than kMaxJsonNesting.
nlohmann::json parse_json_text(std::string_view text);

// The compact text of `value`, with invalid UTF-8 replaced by U+FFFD; never throws.
std::string json_text(const nlohmann::json& value);

}  // namespace velto::http
