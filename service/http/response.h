#pragma once
// A reply before it is written to the wire, with the envelope every JSON route shares.

#include <nlohmann/json.hpp>

#include "http/event_stream.h"
#include <string>
#include <utility>
#include <vector>

namespace velto::http {

struct Response {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // When set, the body is this file, mapped and sent from disk rather than copied into
  // memory (Vault content can be hundreds of megabytes).
  std::string body_file;
  // When set, the reply is a stream of server-sent events handed to this function once open,
  // with a comment every `keepalive_ms` while it stays idle.
  EventStreamOpened event_stream;
  int keepalive_ms = 15000;

  Response& with_header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
  }

  // A JSON body exactly as given (the sign-in API answers in its client library's shapes).
  static Response json(const nlohmann::json& body, int status = 200);
  // { success: true, data } for the /v1 families, /health and /dev.
  static Response envelope(const nlohmann::json& data, int status = 200);
  static Response no_content();
  // { success: false, data: null, error: { code, message } } plus `code` and `message` at the
  // top: the sign-in client library reads the top-level pair, the /v1 forms read `error`.
  static Response error(int status, const std::string& code, const std::string& message);
  static Response redirect(const std::string& location);
};

}  // namespace velto::http
