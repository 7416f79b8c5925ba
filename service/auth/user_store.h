#pragma once
// Accounts: one row per e-mail address (stored lower-case), with its Argon2id hash.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "storage/database.h"

namespace velto::auth {

struct User {
  std::string id;
  std::string email;
  std::string name;
  std::string password_hash;
  bool email_verified = false;
  std::optional<std::string> image;
  std::string role;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

// The user as the sign-in API shows it (never the hash).
nlohmann::json user_json(const User& user);

class UserStore {
 public:
  explicit UserStore(storage::Database& db) : db_(db) {}

  // Nothing when the address is taken.
  std::optional<User> create(const std::string& email, const std::string& name, const std::string& password_hash);
  std::optional<User> find_by_email(const std::string& email);
  std::optional<User> find_by_id(const std::string& id);
  void mark_verified(const std::string& id);
  void set_password_hash(const std::string& id, const std::string& password_hash);

 private:
  std::optional<User> find(const char* sql, const std::string& value);
  storage::Database& db_;
};

}  // namespace velto::auth
