#include "contacts/contact_routes.h"

#include "contacts/contact_store.h"
#include "http/http_error.h"
#include "http/paging.h"
#include "http/search_query.h"

namespace velto::contacts {

namespace {

constexpr std::int64_t kDirectoryPageSize = 100;
constexpr std::int64_t kRequestsPageSize = 25;

ContactQuery query_from(const http::Request& request) {
  ContactQuery q;
  // The mention picker sends `query`, the directory `search`; both mean the same.
  q.search = http::search_text(request, "search");
  if (q.search.empty()) q.search = http::search_text(request, "query");
  if (auto sort_by = request.query_value("sort_by")) {
    if (*sort_by == "name") q.sort = ContactSort::kName;
    else if (*sort_by == "email") q.sort = ContactSort::kEmail;
    else if (*sort_by == "created_at") q.sort = ContactSort::kCreatedAt;
    else if (*sort_by == "last_interaction") q.sort = ContactSort::kLastInteraction;
    else throw http::bad_request("Sort by must be name, email, created_at or last_interaction.");
  }
  if (auto order = request.query_value("order")) {
    if (*order != "asc" && *order != "desc") throw http::bad_request("Order must be asc or desc.");
    q.descending = *order == "desc";
  }
  return q;
}

http::Response list_contacts(ContactStore& contacts, const http::Request& request) {
  ContactQuery query = query_from(request);
  const http::PageRequest paging = http::page_request(request, kDirectoryPageSize);
  query.offset = paging.offset();
  query.limit = paging.per_page;
  const Page<Contact> page = contacts.list(*request.access, query);
  nlohmann::json out = nlohmann::json::array();
  for (const Contact& contact : page.rows) out.push_back(contact_json(contact));
  return http::Response::envelope({{"contacts", out},
                                   {"total", page.total},
                                   {"page", paging.page},
                                   {"total_pages", http::total_pages(page.total, paging.per_page)}});
}

http::Response list_requests(ContactStore& contacts, const http::Request& request) {
  const http::PageRequest paging = http::page_request(request, kRequestsPageSize);
  const Page<ConnectionRequest> page = contacts.pending_requests(*request.access, paging.offset(), paging.per_page);
  nlohmann::json out = nlohmann::json::array();
  for (const ConnectionRequest& row : page.rows) out.push_back(request_json(row));
  return http::Response::envelope(
      {{"items", out}, {"total", page.total}, {"total_pages", http::total_pages(page.total, paging.per_page)}});
}

}  // namespace

void register_contact_routes(http::Router& router, app::ServiceContext& context) {
  ContactStore& contacts = context.contacts;
  router.add("GET", "/v1/agent/contacts",
             [&contacts](http::Request& request) { return list_contacts(contacts, request); });
  router.add("GET", "/v1/agent/contacts/requests",
             [&contacts](http::Request& request) { return list_requests(contacts, request); });
}

}  // namespace velto::contacts
