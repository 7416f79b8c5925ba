#pragma once
// Reads one record of a --dev seeding body. Every wrong field is a 400 naming where it is
// ("workflows[1].label must be text."), so a test that seeds bad rows learns why at once
// instead of getting half its rows.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "http/request.h"

namespace velto::dev {

class SeedRecord {
 public:
  SeedRecord(nlohmann::json value, std::string where);

  std::string text(const char* field) const;  // required, not blank
  std::optional<std::string> optional_text(const char* field) const;
  std::string text_or(const char* field, const std::string& fallback) const;
  std::optional<std::int64_t> optional_integer(const char* field) const;
  std::int64_t integer_or(const char* field, std::int64_t fallback) const;
  std::optional<double> optional_number(const char* field) const;
  bool boolean_or(const char* field, bool fallback) const;
  nlohmann::json list_or_empty(const char* field) const;          // a JSON array
  nlohmann::json object_or_null(const char* field) const;         // a JSON object or null
  std::optional<std::int64_t> optional_time_ms(const char* field) const;  // ms since the epoch
  std::vector<SeedRecord> records(const char* field) const;       // an array of objects
  // The field as it was sent; null when absent.
  const nlohmann::json& raw(const char* field) const {
    static const nlohmann::json kAbsent;
    return has(field) ? value_[field] : kAbsent;
  }
  bool has(const char* field) const { return value_.contains(field) && !value_[field].is_null(); }
  [[noreturn]] void refuse(const char* field, const std::string& why) const;
  const std::string& where() const { return where_; }

 private:
  const nlohmann::json& field(const char* name) const { return value_[name]; }
  nlohmann::json value_;  // a copy: records outlive the temporaries they are often made from
  std::string where_;
};

// The body's array under `name` ("workflows": [...]) as records; a 400 when missing or empty.
std::vector<SeedRecord> seed_records(const nlohmann::json& body, const char* name);
// The request body as a JSON object (a 400 otherwise); kept alive by the caller.
nlohmann::json seed_body(const http::Request& request);

}  // namespace velto::dev
