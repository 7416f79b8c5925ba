/*
 * Answers the contact calls by checking the request, handing it to a store and wrapping the result
 * in an envelope. Listing, adding and editing directory rows go straight to ContactStore, while
 * whatever can touch the other person's side (asking, answering, inviting, removing) goes through
 * one shared Connections object. Handlers read request.access without testing it, so the caller's
 * claims must be in place before they run. Bad fields are refused by throwing, before the store or
 * Connections is asked to change anything.
 */
#include "contacts/contact_routes.h"

#include <memory>

#include "app/service_context.h"
#include "contacts/connections.h"
#include "contacts/contact_fields.h"
#include "contacts/contact_store.h"
#include "crypto/ulid.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "http/paging.h"
#include "http/search_query.h"

namespace velto::contacts {

namespace {

constexpr std::int64_t kDirectoryPageSize = 100;
constexpr std::int64_t kRequestsPageSize = 25;

// Absent parameters keep the defaults of ContactQuery, name order ascending; an unknown value is
// refused instead of falling back to them. Offset and limit are left for the caller to fill in.
ContactQuery query_from(const http::Request& request) {
  ContactQuery q;
  // The mention picker sends `query`, the directory `search`; both mean the same.
  q.search = http::search_text(request, "search");
  // `search` wins when both are sent; `query` is read only if the first gave no text.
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

// A page of rows as the lists send it: the rows under `key`, the total and the page count.
template <typename Row>
nlohmann::json page_json(const char* key, const Page<Row>& page, const http::PageRequest& paging,
                         nlohmann::json (*to_json)(const Row&)) {
  nlohmann::json rows = nlohmann::json::array();
  for (const Row& row : page.rows) rows.push_back(to_json(row));
  // The total counts all matching rows, not just those on this page, so a page past the end still
  // reports the real total with an empty list.
  return {{key, rows}, {"total", page.total}, {"total_pages", http::total_pages(page.total, paging.per_page)}};
}

// Filter and order come from query_from and the window from the paging parameters; both must be in
// the query before the store runs it. Of the three lists, this one also tells the caller which
// page it got.
http::Response list_contacts(ContactStore& contacts, const http::Request& request) {
  ContactQuery query = query_from(request);
  const http::PageRequest paging = http::page_request(request, kDirectoryPageSize);
  query.offset = paging.offset();
  query.limit = paging.per_page;
  nlohmann::json out = page_json("contacts", contacts.list(*request.access, query), paging, contact_json);
  out["page"] = paging.page;
  return http::Response::envelope(out);
}

http::Response list_requests(ContactStore& contacts, const http::Request& request) {
  const http::PageRequest paging = http::page_request(request, kRequestsPageSize);
  return http::Response::envelope(page_json(
      "items", contacts.pending_requests(*request.access, paging.offset(), paging.per_page), paging, request_json));
}

http::Response list_connected(ContactStore& contacts, const http::Request& request) {
  const http::PageRequest paging = http::page_request(request, kDirectoryPageSize);
  return http::Response::envelope(
      page_json("contacts", contacts.connected(*request.access, paging.offset(), paging.per_page), paging, contact_json));
}

constexpr long kNameMax = 120;
// This limits the `alias` text sent with a connection request; the names in a contact's `aliases`
// list have their own limit in alias_list.
constexpr long kAliasFieldMax = 60;
constexpr long kNoteMax = 500;

// A person added to the directory by address: someone with an account shows "Connect", anyone
// else "Invite". Adding an address that is there already gives the row it has.
http::Response add_contact(ContactStore& contacts, auth::UserStore& users, const http::Request& request) {
  const http::JsonBody body(request);
  const std::string email = email_field(body, "email");
  const std::optional<std::string> name = limited_text(body, "name", "The name", kNameMax);
  const Owner& owner = *request.access;
  // The account is looked up first because its id finds a row already tied to that person, even
  // one kept under a different address.
  const std::optional<auth::User> account = users.find_by_email(email);
  // For a row that exists, only its id is returned: the name sent with this call is not applied to
  // it. The row may also be a blocked one, which find_person returns although the directory list
  // hides it.
  if (auto existing = contacts.find_person(owner, account ? account->id : "", email))
    return http::Response::envelope({{"id", existing->id}});
  Contact row;
  // Without a name the row keeps an empty one, and the name order then sorts it by its address.
  row.display_name = name.value_or("");
  row.primary_email = email;
  row.source = "manual";
  // Without an account the row keeps the defaults of Contact: no account id and "not_on_velto".
  if (account) {
    row.velto_user_id = account->id;
    row.relationship = "none";
  }
  return http::Response::envelope({{"id", contacts.add(owner, row).id}});
}

// The caller's row the path names; another profile's is as unknown as a made-up one.
Contact contact_row(ContactStore& contacts, http::Request& request) {
  const std::string& id = request.params["id"];
  // The form of the id is checked before the lookup, so a malformed id gets INVALID_ID and a
  // well-formed but unknown one gets the 404.
  if (!crypto::is_ulid(id)) throw http::bad_request("That contact id is not valid.", "INVALID_ID");
  std::optional<Contact> row = contacts.find(*request.access, id);
  if (!row) throw http::not_found("That contact isn't in your people.");
  return *row;
}

// Changes only the fields that were sent. A blank name clears the stored one and an empty alias
// list removes all aliases, while leaving a field out keeps its value. The reply is built from the
// edited copy, not read again from the store.
http::Response update_contact(ContactStore& contacts, http::Request& request) {
  const http::JsonBody body(request);
  std::optional<Contact> row = contact_row(contacts, request);
  // Everything is checked before the row changes.
  const std::optional<std::string> name = limited_text(body, "name", "The name", kNameMax);
  // has() separates an absent list, which means no change, from one that was sent; a sent value
  // that isn't a list is refused by alias_list.
  const std::optional<nlohmann::json> aliases =
      body.has("aliases") ? std::optional(alias_list(body.raw("aliases"))) : std::nullopt;
  if (name) row->display_name = *name;
  if (aliases) row->aliases = *aliases;
  contacts.save(*row);
  return http::Response::envelope({{"success", true}, {"contact", contact_json(*row)}});
}

// The account a connection answer names: `from`, an account id.
std::string from_field(const http::JsonBody& body) {
  // An absent account becomes empty text and is refused by the id check below.
  const std::string from = limited_text(body, "from", "The account", kNameMax).value_or("");
  if (!crypto::is_ulid(from)) throw http::bad_request("That account id is not valid.", "INVALID_ID");
  return from;
}

}  // namespace

void register_contact_routes(http::Router& router, app::ServiceContext& context) {
  // The handlers hold these by reference, so the context's stores must outlive the router.
  ContactStore& contacts = context.contacts;
  auth::UserStore& users = context.users;
  // Made here and kept by the handlers, which live as long as the service.
  auto connections = std::make_shared<Connections>(context.db, contacts, context.users, context.profiles,
                                                   context.mailer, context.web_app_base_url);

  router.add("GET", "/v1/agent/contacts",
             [&contacts](http::Request& request) { return list_contacts(contacts, request); });
  router.add("GET", "/v1/agent/contacts/requests",
             [&contacts](http::Request& request) { return list_requests(contacts, request); });
  router.add("GET", "/v1/agent/contacts/connected",
             [&contacts](http::Request& request) { return list_connected(contacts, request); });
  router.add("POST", "/v1/agent/contacts",
             [&contacts, &users](http::Request& request) { return add_contact(contacts, users, request); });
  router.add("PATCH", "/v1/agent/contacts/:id",
             [&contacts](http::Request& request) { return update_contact(contacts, request); });
  // contact_row runs before remove is entered, so an id that isn't in the caller's directory ends
  // in its error with nothing removed on either side.
  router.add("DELETE", "/v1/agent/contacts/:id", [&contacts, connections](http::Request& request) {
    connections->remove(*request.access, contact_row(contacts, request));
    return http::Response::envelope({{"success", true}});
  });

  router.add("POST", "/api/agent/contacts", [connections](http::Request& request) {
    const http::JsonBody body(request);
    // The text keeps the case it was typed in, unlike email_field, since it may be an account id
    // instead of an address.
    const std::string to = limited_text(body, "to", "Who to ask", 320).value_or("");
    if (to.empty()) throw http::bad_request("Say who to send the request to.");
    // Both texts are checked while the arguments are built, so a note of 501 characters is refused
    // before the request is made. Fields left out are passed on as nothing.
    connections->request(*request.access, to, limited_text(body, "alias", "How you know them", kAliasFieldMax),
                         limited_text(body, "note", "Your message", kNoteMax));
    return http::Response::envelope({{"success", true}});
  });
  router.add("POST", "/api/agent/contacts/accept", [connections](http::Request& request) {
    connections->accept(*request.access, from_field(http::JsonBody(request)));
    return http::Response::envelope({{"success", true}});
  });
  router.add("POST", "/api/agent/contacts/decline", [connections](http::Request& request) {
    connections->decline(*request.access, from_field(http::JsonBody(request)));
    return http::Response::envelope({{"success", true}});
  });
  router.add("POST", "/api/agent/contacts/block", [connections](http::Request& request) {
    connections->block(*request.access, from_field(http::JsonBody(request)));
    return http::Response::envelope({{"success", true}});
  });
  router.add("POST", "/api/agent/contacts/invite", [connections](http::Request& request) {
    const http::JsonBody body(request);
    // email_field has lower-cased the address by now, so spellings that differ only in ASCII case
    // reach invite as one address.
    return http::Response::envelope({{"status", connections->invite(*request.access, email_field(body, "email"))}});
  });
  router.add("POST", "/api/agent/contacts/invite/accept", [connections](http::Request& request) {
    // The call may come with no body at all when the app was opened without a token.
    std::optional<std::string> token;
    if (!request.body.empty()) token = limited_text(http::JsonBody(request), "token", "The invite", 200);
    // A blank token counts as none, so the call covers the open invites to the owner's address
    // instead of looking for an invite with an empty token.
    if (token && token->empty()) token.reset();
    nlohmann::json people = nlohmann::json::array();
    for (const std::string& name : connections->accept_invites(*request.access, token))
      people.push_back({{"name", name}});
    return http::Response::envelope({{"connected", people}});
  });
}

}  // namespace velto::contacts
