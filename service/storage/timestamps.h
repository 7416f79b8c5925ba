#pragma once
// Times are stored as milliseconds since the epoch and sent as ISO 8601 text in UTC.

#include <cstdint>
#include <string>

namespace velto::storage {

std::int64_t now_ms();
std::string iso8601(std::int64_t ms);

}  // namespace velto::storage
