/*
 * Fills the calling account's profile with directory rows and waiting requests from a posted JSON
 * body. Each handler works in the same order: find the caller, read every record into a draft,
 * then store the drafts and answer 201 with the rows as stored. Since the drafts are finished
 * before the first insert, a record refused halfway through the list leaves nothing behind.
 */
#include "contacts/contact_seed_routes.h"

#include "contacts/contact_store.h"
#include "dev/seed_caller.h"
#include "dev/seed_record.h"

namespace velto::contacts {

namespace {

// Gives an empty list when the field is absent and refuses the record if an entry isn't text.
nlohmann::json text_list(const dev::SeedRecord& record, const char* field) {
  nlohmann::json list = record.list_or_empty(field);
  for (const auto& entry : list)
    if (!entry.is_string()) record.refuse(field, "must be a list of text.");
  return list;
}

Contact contact_from(const dev::SeedRecord& record) {
  Contact c;
  c.display_name = record.text_or("display_name", "");
  c.primary_email = record.optional_text("primary_email");
  c.phones = text_list(record, "phones");
  c.photo_url = record.optional_text("photo_url");
  c.aliases = text_list(record, "aliases");
  c.source = record.text_or("source", "manual");
  c.interaction_count = record.integer_or("interaction_count", 0);
  if (c.interaction_count < 0) record.refuse("interaction_count", "must be from 0.");
  c.velto_user_id = record.optional_text("velto_user_id");
  // The default depends on velto_user_id, which must be read first: with an account id the row
  // starts as "none", without one as "not_on_velto". A relationship given in the record is taken
  // as it is.
  c.relationship = record.text_or("relationship", c.velto_user_id ? "none" : "not_on_velto");
  c.last_interaction = record.optional_time_ms("last_interaction");
  // Zero means unset to ContactStore::add, which then puts in the current time.
  c.created_at = record.optional_time_ms("created_at").value_or(0);
  return c;
}

// The asker's account id and address are read as required fields, the rest have defaults.
// from_profile_id is not taken from the record, so it stays empty.
ConnectionRequest request_from(const dev::SeedRecord& record) {
  ConnectionRequest r;
  r.from_user_id = record.text("from_user_id");
  r.display_name = record.text_or("display_name", "");
  r.email = record.text("email");
  r.photo_url = record.optional_text("photo_url");
  r.note = record.optional_text("note");
  r.known_correspondent = record.boolean_or("known_correspondent", false);
  r.created_at = record.optional_time_ms("created_at").value_or(0);
  return r;
}

}  // namespace

void register_contact_seed_routes(http::Router& router, app::ServiceContext& context) {
  const auth::AccessTokens& tokens = context.access_tokens;
  ContactStore& contacts = context.contacts;
  router.add("POST", "/dev/seed/contacts", [&tokens, &contacts](http::Request& request) {
    const Owner owner = dev::seeding_caller(request, tokens);
    const nlohmann::json body = dev::seed_body(request);
    std::vector<Contact> drafts;  // all read before any is stored
    for (const dev::SeedRecord& record : dev::seed_records(body, "contacts")) drafts.push_back(contact_from(record));
    nlohmann::json out = nlohmann::json::array();
    // The draft is moved away, so the reply uses what add returns, which carries the new id and
    // the final created_at.
    for (Contact& draft : drafts) out.push_back(contact_json(contacts.add(owner, std::move(draft))));
    return http::Response::envelope(out, 201);
  });
  router.add("POST", "/dev/seed/contact-requests", [&tokens, &contacts](http::Request& request) {
    const Owner owner = dev::seeding_caller(request, tokens);
    const nlohmann::json body = dev::seed_body(request);
    std::vector<ConnectionRequest> drafts;
    for (const dev::SeedRecord& record : dev::seed_records(body, "requests")) drafts.push_back(request_from(record));
    nlohmann::json out = nlohmann::json::array();
    for (ConnectionRequest& draft : drafts) out.push_back(request_json(contacts.add_request(owner, std::move(draft))));
    return http::Response::envelope(out, 201);
  });
}

}  // namespace velto::contacts
