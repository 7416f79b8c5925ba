/*
 * Turns directory rows and waiting connection requests into the JSON that the routes send. Each
 * form has a fixed set of keys: unset optional text goes out as null instead of being left out,
 * and times held in milliseconds become ISO 8601 text.
 */
#include "contacts/contact.h"

#include "storage/time_json.h"

namespace velto::contacts {

namespace {

nlohmann::json optional_text(const std::optional<std::string>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json contact_json(const Contact& c) {
  return {
      {"id", c.id},
      {"display_name", c.display_name},
      {"primary_email", optional_text(c.primary_email)},
      {"phones", c.phones},
      {"photo_url", optional_text(c.photo_url)},
      {"aliases", c.aliases},
      {"source", c.source},
      {"interaction_count", c.interaction_count},
      {"velto_user_id", optional_text(c.velto_user_id)},
      {"relationship", c.relationship},
      {"last_interaction", storage::iso8601_or_null(c.last_interaction)},
      {"created_at", storage::iso8601(c.created_at)},
  };
}

// from_profile_id stays out of the wire form; an answer names the asker by from_user_id alone.
nlohmann::json request_json(const ConnectionRequest& r) {
  return {
      {"id", r.id},
      {"from_user_id", r.from_user_id},
      {"display_name", r.display_name},
      {"email", r.email},
      {"photo_url", optional_text(r.photo_url)},
      {"note", optional_text(r.note)},
      {"known_correspondent", r.known_correspondent},
      {"created_at", storage::iso8601(r.created_at)},
  };
}

}  // namespace velto::contacts
