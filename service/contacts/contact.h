#pragma once
// A contact in a profile's directory, a connection request waiting for its answer, and
// their wire forms.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velto::contacts {

struct Contact {
  std::string id;
  std::string display_name;
  std::optional<std::string> primary_email;
  nlohmann::json phones = nlohmann::json::array();
  std::optional<std::string> photo_url;
  nlohmann::json aliases = nlohmann::json::array();
  std::string source = "manual";
  std::int64_t interaction_count = 0;
  std::optional<std::string> velto_user_id;
  std::string relationship = "not_on_velto";
  std::optional<std::int64_t> last_interaction;  // ms
  std::int64_t created_at = 0;
};

// Another account asking to connect with this profile's owner.
struct ConnectionRequest {
  std::string id;
  std::string from_user_id;
  std::string from_profile_id;  // the asker's profile, whose directory shows them connected
  std::string display_name;
  std::string email;
  std::optional<std::string> photo_url;
  std::optional<std::string> note;
  bool known_correspondent = false;
  std::int64_t created_at = 0;
};

nlohmann::json contact_json(const Contact& contact);
nlohmann::json request_json(const ConnectionRequest& request);

}  // namespace velto::contacts
