/*
 * Builds the reply shapes handlers return: envelope and error both go through json, while
 * no_content and redirect leave the body and content type empty.
 */
#include "http/response.h"

#include "http/json_text.h"

namespace velto::http {

Response Response::json(const nlohmann::json& body, int status) {
  Response r;
  r.status = status;
  r.content_type = "application/json";
  r.body = json_text(body);  // messages may quote a path or query value that is not UTF-8
  return r;
}

Response Response::envelope(const nlohmann::json& data, int status) {
  return json({{"success", true}, {"data", data}, {"error", nullptr}}, status);
}

Response Response::no_content() {
  Response r;
  r.status = 204;
  return r;
}

Response Response::error(int status, const std::string& code, const std::string& message) {
  // Code and message are written twice, nested and at the top level, so a change to either has to
  // be made in both places.
  return json({{"success", false},
               {"data", nullptr},
               {"error", {{"code", code}, {"message", message}}},
               {"code", code},
               {"message", message}},
              status);
}

Response Response::redirect(const std::string& location) {
  Response r;
  r.status = 302;
  r.headers.emplace_back("Location", location);
  return r;
}

}  // namespace velto::http
