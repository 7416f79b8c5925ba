#pragma once
// Bodies that browsers send from forms: URL-encoded fields (a plain <form> post) and
// multipart/form-data (a file picked in the page). Decoded here so route modules never see
// libsoup.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "http/request.h"

namespace velto::http {

// The fields of an application/x-www-form-urlencoded body; empty when it does not decode.
std::map<std::string, std::string> form_fields(const Request& request);

// The bytes of the multipart/form-data field `name`; nothing when the body is not multipart
// or has no such field.
std::optional<std::string> multipart_field(const Request& request, std::string_view name);

}  // namespace velto::http
