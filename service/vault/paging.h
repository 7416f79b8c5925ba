#pragma once
// Page, page size and order of the list routes, read from the query with a 400 for values
// that are not what the route accepts.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "http/paging.h"
#include "http/request.h"

namespace velto::vault {

// Page and page size as every list route reads them (50 a page unless asked otherwise).
http::PageRequest read_paging(const http::Request& request);
// "asc" or "desc"; `descending_by_default` when absent.
bool read_descending(const http::Request& request, bool descending_by_default);
// The `sort_by` value when it is one of `allowed`, else a 400; `fallback` when absent.
std::string read_sort(const http::Request& request, const std::vector<std::string>& allowed, const std::string& fallback);
// { items, page, per_page, total, total_pages }.
nlohmann::json page_json(nlohmann::json items, const http::PageRequest& paging, std::int64_t total);

}  // namespace velto::vault
