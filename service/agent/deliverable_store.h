#pragma once
// Files the agent made for the user (reports, exports), kept per profile until the user
// downloads them through a link. Small by nature, so the bytes live in the database.

#include <cstdint>
#include <optional>
#include <string>

#include "storage/database.h"

namespace velto::agent {

struct Deliverable {
  std::string id;
  std::string user_id;
  std::string profile_id;
  std::string file_name;
  std::string content_type;
  std::string bytes;
  std::int64_t created_at = 0;
};

class DeliverableStore {
 public:
  explicit DeliverableStore(storage::Database& db) : db_(db) {}

  Deliverable add(const std::string& user_id, const std::string& profile_id, const std::string& file_name,
                  const std::string& content_type, const std::string& bytes);
  // Only the owner's (user and profile); another account's file is never found.
  std::optional<Deliverable> find(const std::string& user_id, const std::string& profile_id, const std::string& id);

 private:
  storage::Database& db_;
};

}  // namespace velto::agent
