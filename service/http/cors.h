#pragma once
// Which browser origins may read the service's replies: the shell's own origin and pages
// served from this computer (the web build on 127.0.0.1 or localhost, any port).

#include <string>
#include <string_view>

#include "http/response.h"

namespace velto::http {

bool is_allowed_origin(std::string_view origin);

// Adds the headers that let an allowed origin read this reply with credentials.
void add_cors_headers(Response& response, const std::string& origin);

// The reply to an OPTIONS preflight: 204 with the allowed methods and headers for an
// allowed origin, 403 without any CORS header otherwise.
Response preflight_response(const std::string& origin);

}  // namespace velto::http
