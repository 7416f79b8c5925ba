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
  std::string password_hash;  // empty for accounts that never set a password
  bool email_verified = false;
  std::optional<std::string> image;
  std::string role;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

// The user as the sign-in API shows it (never the hash).
nlohmann::json user_json(const User& user);

inline bool has_password(const User& user) { return !user.password_hash.empty(); }

class UserStore {
 public:
  explicit UserStore(storage::Database& db) : db_(db) {}

  // Nothing when the address is taken.
  std::optional<User> create(const std::string& email, const std::string& name, const std::string& password_hash);
  // The account of an address proven by a mailed code or a provider. A new one is verified
  // and has no password. One that was signed up but never verified becomes verified and loses
  // its password: whoever chose it never proved the address, and could be a stranger who
  // signed it up first to keep a way into the owner's account.
  User find_or_create_verified(const std::string& email, const std::string& name);
  std::optional<User> find_by_email(const std::string& email);
  std::optional<User> find_by_id(const std::string& id);
  void mark_verified(const std::string& id);
  void set_password_hash(const std::string& id, const std::string& password_hash);
  void set_image(const std::string& id, const std::optional<std::string>& image);

 private:
  std::optional<User> find(const char* sql, const std::string& value);
  storage::Database& db_;
};

}  // namespace velto::auth
