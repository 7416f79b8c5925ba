#pragma once
// Item payloads in JSON: written by clients as a list of byte values (0-255), read back
// through shares as base-64 text.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velto::vault {

// The bytes of a list of numbers 0-255; a 400 for anything else.
std::string bytes_from_json(const nlohmann::json& list);
std::string base64_of(std::string_view bytes);

}  // namespace velto::vault
