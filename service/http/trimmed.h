#pragma once
// Text as people type it into a field: spaces, tabs and line breaks at either end dropped.

#include <string>
#include <string_view>

namespace velto::http {

inline std::string trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n";
  const auto begin = text.find_first_not_of(kBlank);
  if (begin == std::string_view::npos) return "";
  return std::string(text.substr(begin, text.find_last_not_of(kBlank) - begin + 1));
}

}  // namespace velto::http
