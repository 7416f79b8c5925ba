#pragma once
// Profiles: the unit that scopes a user's data. Every account has a default profile.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"

namespace velto::auth {

struct Profile {
  std::string id;
  std::string user_id;
  std::string name;
  bool is_default = false;
  std::optional<std::int64_t> onboarding_completed_at;
  std::int64_t created_at = 0;
};

nlohmann::json profile_json(const Profile& profile);

class ProfileStore {
 public:
  explicit ProfileStore(storage::Database& db) : db_(db) {}

  Profile create(const std::string& user_id, const std::string& name, bool is_default);
  std::vector<Profile> list(const std::string& user_id);
  // Only the user's own profiles are ever found.
  std::optional<Profile> find(const std::string& user_id, const std::string& profile_id);
  std::optional<Profile> default_profile(const std::string& user_id);
  void rename(const std::string& profile_id, const std::string& name);
  void mark_onboarded(const std::string& profile_id);

 private:
  storage::Database& db_;
};

}  // namespace velto::auth
