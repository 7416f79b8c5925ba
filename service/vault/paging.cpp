/*
 * Reads the list options of a request and builds the reply around one page of items. An absent or
 * empty order or sort value takes the caller's default, while an unknown one is refused with a
 * 400.
 */
#include "vault/paging.h"

#include <algorithm>

#include "http/http_error.h"

namespace velto::vault {

http::PageRequest read_paging(const http::Request& request) { return http::page_request(request, 50); }

bool read_descending(const http::Request& request, bool descending_by_default) {
  auto order = request.query_value("order");
  if (!order || order->empty()) return descending_by_default;
  if (*order == "asc") return false;
  if (*order == "desc") return true;
  throw http::bad_request("Order must be asc or desc.", "INVALID_QUERY");
}

std::string read_sort(const http::Request& request, const std::vector<std::string>& allowed, const std::string& fallback) {
  auto sort = request.query_value("sort_by");
  if (!sort || sort->empty()) return fallback;
  // The match is exact, case included, so the result is a name the route listed or its own
  // fallback.
  if (std::find(allowed.begin(), allowed.end(), *sort) != allowed.end()) return *sort;
  std::string choices;
  // With id and name allowed this gives "id, name": the separator is skipped while the text is
  // still empty.
  for (const auto& choice : allowed) choices += (choices.empty() ? "" : ", ") + choice;
  throw http::bad_request("Sort by must be one of " + choices + ".", "INVALID_QUERY");
}

nlohmann::json page_json(nlohmann::json items, const http::PageRequest& paging, std::int64_t total) {
  const std::int64_t pages = http::total_pages(total, paging.per_page);
  return {{"items", std::move(items)},
          {"page", paging.page},
          {"per_page", paging.per_page},
          {"total", total},
          {"total_pages", pages}};
}

}  // namespace velto::vault
