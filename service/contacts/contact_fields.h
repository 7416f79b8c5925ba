#pragma once
// The text fields people type about a contact, checked the same way wherever they arrive:
// trimmed, within their length in characters, aliases a list of short names.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "http/json_body.h"

namespace velto::contacts {

// The trimmed text of `field` (nothing when absent), refused when longer than `max_chars`.
std::optional<std::string> limited_text(const http::JsonBody& body, const char* field, const char* label,
                                        long max_chars);
// A trimmed address holding "@", else 400 "Enter a valid email address.".
std::string email_field(const http::JsonBody& body, const char* field);
// `aliases` as a list of trimmed, non-blank names.
nlohmann::json alias_list(const nlohmann::json& value);

}  // namespace velto::contacts
