#pragma once
// Reads a JSON object body and its fields, refusing anything malformed with a 400 that says
// which field is wrong (never the parser's own text).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "http/request.h"

namespace velto::http {

class JsonBody {
 public:
  // An empty body reads as {} so routes whose fields are all optional accept it.
  explicit JsonBody(const Request& request);

  std::string required_string(const char* field, const char* label) const;
  std::optional<std::string> optional_string(const char* field, const char* label) const;
  std::optional<long long> optional_integer(const char* field, const char* label) const;
  // A 400 unless the field is true or false.
  bool boolean(const char* field, const char* label) const;
  // The field as JSON (null when absent), for nested objects such as WebAuthn responses.
  const nlohmann::json& raw(const char* field) const;
  bool has(const char* field) const { return object_.contains(field) && !object_[field].is_null(); }

 private:
  nlohmann::json object_;
};

}  // namespace velto::http
