/*
 * Lower-cases a declared content type and keeps it only when the whole text fits a strict pattern.
 */
#include "vault/content_type.h"

#include <algorithm>
#include <regex>

namespace velto::vault {

std::string safe_content_type(const std::string& declared) {
  // Takes one unquoted parameter at most: "text/html; charset=utf-8" passes, a second parameter
  // does not.
  static const std::regex kForm(R"(^[a-z0-9][a-z0-9!#$&^_.+-]{0,63}/[a-z0-9][a-z0-9!#$&^_.+-]{0,63}(; ?[a-z0-9_-]{1,32}=[a-z0-9._-]{1,64})?$)");
  std::string type = declared;
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::regex_match(type, kForm) ? type : kOctetStream;
}

}  // namespace velto::vault
