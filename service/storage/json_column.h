#pragma once
// Values that several stores keep in columns of their own shape: JSON kept as text, and
// optional whole numbers (times, dates) that SQLite stores as NULL when unset.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "storage/database.h"

namespace velto::storage {

// The stored JSON text, or null when the column is NULL or (never written by us) unreadable.
inline nlohmann::json json_column(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
  return value.is_discarded() ? nlohmann::json(nullptr) : value;
}

// JSON null is stored as NULL, anything else as its text.
inline std::optional<std::string> json_text_or_null(const nlohmann::json& value) {
  if (value.is_null()) return std::nullopt;
  return value.dump();
}

inline void bind_optional_integer(Statement& statement, int index, const std::optional<std::int64_t>& value) {
  if (value) statement.bind(index, *value);
  else statement.bind(index, std::nullopt);
}

}  // namespace velto::storage
