/*
 * Trims before measuring, so surrounding blanks never count toward the limit, which is in bytes
 * rather than characters.
 */
#include "http/search_query.h"

#include "http/http_error.h"
#include "http/trimmed.h"

namespace velto::http {

std::string search_text(const Request& request, const std::string& name) {
  const std::string raw = request.query_value(name).value_or("");
  const std::string text = trimmed(raw);
  if (text.size() > kSearchTextMax) throw bad_request("That search is too long.");
  return text;
}

}  // namespace velto::http
