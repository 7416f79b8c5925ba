#pragma once
// The text a list is searched by: trimmed, empty when absent, and a 400 when longer than
// anyone types into a search box.

#include <string>

#include "http/request.h"

namespace velto::http {

inline constexpr std::size_t kSearchTextMax = 200;

std::string search_text(const Request& request, const std::string& name = "search");

}  // namespace velto::http
