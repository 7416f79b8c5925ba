#pragma once
// Reads a JSON object body and its fields, refusing anything malformed with a 400 that says
// which field is wrong (never the parser's own text). A body must say it is JSON: a form or
// plain text that another site's page can post without asking first is refused (415).

#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string>

#include "http/request.h"

namespace velto::http {

// Whether the request's Content-Type is application/json or another "+json" type.
bool has_json_content_type(const Request& request);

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
  bool has(const char* field) const { return object_->contains(field) && !(*object_)[field].is_null(); }
  // The whole object, for routes that read it field by field themselves.
  const nlohmann::json& object() const { return *object_; }

 private:
  // Shared with the request when the server parsed a large body ahead, off the main loop.
  std::shared_ptr<const nlohmann::json> object_;
};

}  // namespace velto::http
