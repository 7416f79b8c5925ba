#include "http/search_query.h"

#include "http/http_error.h"

namespace velto::http {

std::string search_text(const Request& request, const std::string& name) {
  const std::string raw = request.query_value(name).value_or("");
  const auto first = raw.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const std::string text = raw.substr(first, raw.find_last_not_of(" \t\r\n") - first + 1);
  if (text.size() > kSearchTextMax) throw bad_request("That search is too long.");
  return text;
}

}  // namespace velto::http
