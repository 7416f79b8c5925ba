#pragma once
// Thrown by handlers for an expected refusal; the server turns it into an error reply.

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velto::http {

struct HttpError : std::runtime_error {
  int status;
  std::string code;
  std::vector<std::pair<std::string, std::string>> headers;

  HttpError(int status_, std::string code_, const std::string& message)
      : std::runtime_error(message), status(status_), code(std::move(code_)) {}
};

inline HttpError bad_request(const std::string& message, std::string code = "BAD_REQUEST") {
  return HttpError(400, std::move(code), message);
}
inline HttpError not_found(const std::string& message = "Not found.") {
  return HttpError(404, "NOT_FOUND", message);
}
inline HttpError unauthorized(const std::string& message = "Sign in to continue.") {
  return HttpError(401, "UNAUTHORIZED", message);
}

}  // namespace velto::http
