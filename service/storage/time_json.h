#pragma once
// An optional stored time (ms) as its wire form: ISO 8601 text, or null when unset.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "storage/timestamps.h"

namespace velto::storage {

inline nlohmann::json iso8601_or_null(const std::optional<std::int64_t>& ms) {
  return ms ? nlohmann::json(iso8601(*ms)) : nlohmann::json(nullptr);
}

}  // namespace velto::storage
