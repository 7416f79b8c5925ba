#pragma once
// Record ids: 26-character ULIDs (48-bit time in ms, 80 random bits, Crockford base-32).

#include <cstdint>
#include <string>
#include <string_view>

namespace velto::crypto {

std::string new_ulid(std::int64_t now_ms);
bool is_ulid(std::string_view text);

}  // namespace velto::crypto
