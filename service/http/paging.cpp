/*
 * Reads paging values from the query and counts pages. Missing values take a default, malformed
 * ones are refused, and large ones are lowered to a ceiling.
 */
#include "http/paging.h"

#include <algorithm>
#include <string>

#include "http/http_error.h"

namespace velto::http {

namespace {

// Far past any real list; keeps page × per_page well inside 64 bits.
constexpr std::int64_t kLastPage = 1'000'000;

std::int64_t whole_number_from_one(const Request& request, const char* name, const char* label,
                                   std::int64_t fallback, std::int64_t ceiling) {
  const auto text = request.query_value(name);
  if (!text) return fallback;
  // Nine digits at most keep stoll() in range. Text such as "+5" or "1.5" becomes 0 and is refused
  // below.
  const bool digits = !text->empty() && text->size() <= 9 &&
                      std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; });
  const std::int64_t value = digits ? std::stoll(*text) : 0;
  if (value < 1) throw bad_request(std::string(label) + " must be a whole number from 1.", "INVALID_QUERY");
  return std::min(value, ceiling);
}

}  // namespace

PageRequest page_request(const Request& request, std::int64_t default_per_page, std::int64_t max_per_page) {
  PageRequest out;
  out.page = whole_number_from_one(request, "page", "Page", 1, kLastPage);
  out.per_page = whole_number_from_one(request, "per_page", "Page size", default_per_page, max_per_page);
  return out;
}

// Rounds up, with at least one page: 41 items at 20 per page give 60 / 20 = 3, and 0 items give 1.
// `per_page` must not be zero.
std::int64_t total_pages(std::int64_t total, std::int64_t per_page) {
  return std::max<std::int64_t>(1, (total + per_page - 1) / per_page);
}

}  // namespace velto::http
