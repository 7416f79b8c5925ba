/*
 * Wraps a JSON object together with its place in the body, so that each typed reader can name the
 * exact field it refuses. The readers share one pattern: has() treats a missing field and a null
 * alike, then the type is checked, then the value is copied out. seed_records starts from the
 * body's top-level list, and records() does the same for lists nested inside a record.
 */
#include "dev/seed_record.h"

#include "http/http_error.h"
#include "http/json_body.h"

namespace velto::dev {

SeedRecord::SeedRecord(nlohmann::json value, std::string where) : value_(std::move(value)), where_(std::move(where)) {
  // Uses the members, because both parameters have already been moved from.
  if (!value_.is_object()) throw http::bad_request(where_ + " must be an object.");
}

void SeedRecord::refuse(const char* field, const std::string& why) const {
  throw http::bad_request(where_ + "." + field + " " + why);
}

std::optional<std::string> SeedRecord::optional_text(const char* name) const {
  if (!has(name)) return std::nullopt;
  if (!field(name).is_string()) refuse(name, "must be text.");
  return field(name).get<std::string>();
}

std::string SeedRecord::text(const char* name) const {
  auto value = optional_text(name);
  // A value of only spaces, tabs or line breaks counts as missing, but an accepted value is
  // returned untrimmed.
  if (!value || value->find_first_not_of(" \t\r\n") == std::string::npos) refuse(name, "is required.");
  return *value;
}

std::string SeedRecord::text_or(const char* name, const std::string& fallback) const {
  // The fallback covers only a missing or null field; an empty string is kept, and a wrong type is
  // still refused.
  return optional_text(name).value_or(fallback);
}

std::optional<std::int64_t> SeedRecord::optional_integer(const char* name) const {
  if (!has(name)) return std::nullopt;
  // The JSON type decides, not the value: 3 is accepted, 3.0 is refused.
  if (!field(name).is_number_integer()) refuse(name, "must be a whole number.");
  return field(name).get<std::int64_t>();
}

std::int64_t SeedRecord::integer_or(const char* name, std::int64_t fallback) const {
  return optional_integer(name).value_or(fallback);
}

std::optional<double> SeedRecord::optional_number(const char* name) const {
  if (!has(name)) return std::nullopt;
  // Accepts whole numbers as well as fractions.
  if (!field(name).is_number()) refuse(name, "must be a number.");
  return field(name).get<double>();
}

bool SeedRecord::boolean_or(const char* name, bool fallback) const {
  if (!has(name)) return fallback;
  if (!field(name).is_boolean()) refuse(name, "must be true or false.");
  return field(name).get<bool>();
}

nlohmann::json SeedRecord::list_or_empty(const char* name) const {
  if (!has(name)) return nlohmann::json::array();
  if (!field(name).is_array()) refuse(name, "must be a list.");
  return field(name);
}

nlohmann::json SeedRecord::object_or_null(const char* name) const {
  if (!has(name)) return nullptr;
  if (!field(name).is_object()) refuse(name, "must be an object.");
  return field(name);
}

std::optional<std::int64_t> SeedRecord::optional_time_ms(const char* name) const {
  auto value = optional_integer(name);
  if (value && *value < 0) refuse(name, "must be a time in milliseconds.");
  return value;
}

std::vector<SeedRecord> SeedRecord::records(const char* name) const {
  std::vector<SeedRecord> out;
  const nlohmann::json& list = list_or_empty(name);
  // An absent list gives no records. Returning here also keeps field(name) below from being asked
  // for a missing key.
  if (!has(name)) return out;
  // The path grows with each level, as in "workflows[1].steps[0]". One element that is not an
  // object throws and fails the whole list.
  for (std::size_t i = 0; i < list.size(); ++i)
    out.emplace_back(field(name)[i], where_ + "." + name + "[" + std::to_string(i) + "]");
  return out;
}

std::vector<SeedRecord> seed_records(const nlohmann::json& body, const char* name) {
  // contains() comes first because indexing a const JSON object needs the key to exist.
  if (!body.contains(name) || !body[name].is_array() || body[name].empty())
    throw http::bad_request(std::string("Send a non-empty list under ") + name + ".");
  std::vector<SeedRecord> out;
  for (std::size_t i = 0; i < body[name].size(); ++i)
    out.emplace_back(body[name][i], std::string(name) + "[" + std::to_string(i) + "]");
  return out;
}

nlohmann::json seed_body(const http::Request& request) { return http::JsonBody(request).object(); }

}  // namespace velto::dev
