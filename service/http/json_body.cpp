/*
 * Turns a request body into a JSON object and hands out typed fields, with each refusal thrown as
 * an HttpError. The constructor does the checks on the whole body, so the accessors can rely on
 * `object_` being an object. They call has() before indexing, because indexing a const JSON object
 * with a missing key is undefined; has() also treats an explicit null as absent.
 */
#include "http/json_body.h"

#include <glib.h>

#include <climits>

#include "http/http_error.h"
#include "http/json_text.h"

namespace velto::http {

bool has_json_content_type(const Request& request) {
  const auto header = request.header("content-type");
  if (!header) return false;
  // Without a ';' find() gives npos and the whole header is kept. "Application/JSON;
  // charset=utf-8" becomes "application/json", and "application/problem+json" passes by its
  // suffix.
  const std::string media = header->substr(0, header->find(';'));
  gchar* lower = g_ascii_strdown(media.c_str(), -1);
  std::string type = g_strstrip(lower);
  g_free(lower);
  return type == "application/json" || (type.size() > 5 && type.compare(type.size() - 5, 5, "+json") == 0);
}

JsonBody::JsonBody(const Request& request) {
  // Comes before the Content-Type check, so a request with no body need not declare a type.
  if (request.body.find_first_not_of(" \t\r\n") == std::string::npos) {
    object_ = std::make_shared<const nlohmann::json>(nlohmann::json::object());
    return;
  }
  if (!has_json_content_type(request))
    throw HttpError(415, "UNSUPPORTED_MEDIA_TYPE", "Send the request body as JSON (Content-Type: application/json).");
  object_ = request.parsed_body ? request.parsed_body
                                : std::make_shared<const nlohmann::json>(parse_json_text(request.body));
  if (object_->is_discarded()) {
    // A discarded value does not say why parsing failed, so the text is scanned again to choose
    // the message.
    if (nests_deeper_than(request.body, kMaxJsonNesting))
      throw bad_request("The request body is nested too deeply.", "JSON_TOO_DEEP");
    throw bad_request("The request body is not valid JSON.", "INVALID_JSON");
  }
  if (!object_->is_object()) throw bad_request("The request body must be a JSON object.", "INVALID_JSON");
}

std::optional<std::string> JsonBody::optional_string(const char* field, const char* label) const {
  if (!has(field)) return std::nullopt;
  const auto& value = (*object_)[field];
  if (!value.is_string()) throw bad_request(std::string(label) + " must be text.", "INVALID_FIELD");
  return value.get<std::string>();
}

// Absent and null are refused; an empty string is accepted.
std::string JsonBody::required_string(const char* field, const char* label) const {
  auto value = optional_string(field, label);
  if (!value) throw bad_request(std::string(label) + " is required.", "MISSING_FIELD");
  return *value;
}

// 9223372036854775807 is accepted and 9223372036854775808 is refused. 1.0 is refused too, since
// the parser stores it as a floating-point number.
std::optional<long long> JsonBody::optional_integer(const char* field, const char* label) const {
  if (!has(field)) return std::nullopt;
  const auto& value = (*object_)[field];
  // Above the signed 64-bit range the parser keeps an unsigned number, which would wrap round
  // to a negative one.
  const bool past_range = value.is_number_unsigned() &&
                          value.get<unsigned long long>() > static_cast<unsigned long long>(LLONG_MAX);
  if (!value.is_number_integer() || past_range)
    throw bad_request(std::string(label) + " must be a whole number.", "INVALID_FIELD");
  return value.get<long long>();
}

bool JsonBody::boolean(const char* field, const char* label) const {
  if (!has(field) || !(*object_)[field].is_boolean())
    throw bad_request(std::string(label) + " must be true or false.", "INVALID_FIELD");
  return (*object_)[field].get<bool>();
}

const nlohmann::json& JsonBody::raw(const char* field) const {
  // Static, so the returned reference stays valid when the field is absent.
  static const nlohmann::json kNull;
  return has(field) ? (*object_)[field] : kNull;
}

}  // namespace velto::http
