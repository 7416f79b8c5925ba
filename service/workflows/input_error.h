#pragma once
// The one way bad workflow input is refused: a 400 whose sentence says which field is wrong
// and why, in the words a person reads under a form.

#include <string>

#include "http/http_error.h"

namespace velto::workflows {

inline http::HttpError invalid_input(const std::string& message) {
  return http::HttpError(400, "INVALID_INPUT", message);
}

// "steps[2].max_attempts" for the third step's field; `where` is empty at the top.
inline std::string field_path(const std::string& where, const std::string& field) {
  return where.empty() ? field : where + "." + field;
}

}  // namespace velto::workflows
