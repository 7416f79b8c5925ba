#pragma once
// Invitations mailed to people not yet on the service. Only the digest of an invite's token
// is kept: the token itself travels in the mailed link.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"

namespace velto::contacts {

struct Invite {
  std::string id;
  std::string from_user_id;
  std::string from_profile_id;
  std::string email;
  std::optional<std::string> accepted_by;
  std::int64_t created_at = 0;
};

class InviteStore {
 public:
  explicit InviteStore(storage::Database& db) : db_(db) {}

  // Stores an invite and returns the token for its link.
  std::string add(const std::string& from_user_id, const std::string& from_profile_id, const std::string& email);
  // Whether `from_user_id` invited `email` at or after `since` (ms).
  bool invited_since(const std::string& from_user_id, const std::string& email, std::int64_t since);
  std::optional<Invite> find_by_token(const std::string& token);
  // Invites to `email` nobody has accepted yet, oldest first.
  std::vector<Invite> open_for(const std::string& email);
  // Marks the invite accepted by `user_id`; false when someone accepted it first.
  bool mark_accepted(const std::string& id, const std::string& user_id);

 private:
  storage::Database& db_;
};

}  // namespace velto::contacts
