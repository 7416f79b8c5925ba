#pragma once
// The page and per_page query values every list route reads. Pages count from 1; a page size
// above the route's ceiling is lowered to it (a client asking for "everything" still gets an
// answer), anything that is not a whole number from 1 is refused with a 400.

#include <cstdint>

#include "http/request.h"

namespace velto::http {

struct PageRequest {
  std::int64_t page = 1;
  std::int64_t per_page = 20;
  std::int64_t offset() const { return (page - 1) * per_page; }
};

PageRequest page_request(const Request& request, std::int64_t default_per_page, std::int64_t max_per_page = 100);

// At least 1, so an empty list still has the one (empty) page a pager can show.
std::int64_t total_pages(std::int64_t total, std::int64_t per_page);

}  // namespace velto::http
