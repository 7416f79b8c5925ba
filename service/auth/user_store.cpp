/*
 * Reads and writes account rows in the users table and shapes a User for the API. Accounts arrive
 * in two ways: create makes an unverified one with a password hash, and find_or_create_verified
 * ends with a verified one whether or not the address had a row. Both settle a clash of addresses
 * inside one statement. The two lookups share one private find that reads columns by position, and
 * each setter stamps updated_at with its change. No method here changes the case of an address, so
 * it has to arrive in its stored form.
 */
#include "auth/user_store.h"

#include "crypto/ulid.h"
#include "storage/timestamps.h"

namespace velto::auth {

// A missing image is sent as null rather than left out, so clients find the same keys for every
// user.
nlohmann::json user_json(const User& user) {
  return {{"id", user.id},
          {"email", user.email},
          {"name", user.name},
          {"image", user.image ? nlohmann::json(*user.image) : nlohmann::json(nullptr)},
          {"role", user.role},
          {"emailVerified", user.email_verified},
          {"createdAt", storage::iso8601(user.created_at)},
          {"updatedAt", storage::iso8601(user.updated_at)}};
}

std::optional<User> UserStore::create(const std::string& email, const std::string& name,
                                      const std::string& password_hash) {
  User user;
  user.created_at = user.updated_at = storage::now_ms();
  // The id is made from created_at, so both carry the same moment.
  user.id = crypto::new_ulid(user.created_at);
  user.email = email;
  user.name = name;
  user.password_hash = password_hash;
  user.role = "user";
  // One statement decides, so two sign-ups for one address at the same moment cannot both win.
  auto insert = db_.prepare(
      "INSERT INTO users (id, email, name, password_hash, email_verified, role, created_at, updated_at) "
      "VALUES (?, ?, ?, ?, 0, 'user', ?, ?) ON CONFLICT(email) DO NOTHING RETURNING id");
  insert.bind_all(user.id, user.email, user.name, user.password_hash, user.created_at, user.updated_at);
  // RETURNING yields a row only when the insert took place. A taken address falls to DO NOTHING,
  // gives no row and ends here.
  if (!insert.step()) return std::nullopt;
  return user;
}

// Three cases meet at the final lookup. An unknown address gets a new verified row, an unverified
// row turns verified and loses its hash, and a verified row fails the WHERE and stays as it was,
// updated_at included. The given name is used just for a new row.
User UserStore::find_or_create_verified(const std::string& email, const std::string& name) {
  const std::int64_t now = storage::now_ms();
  // SET sees the row as it was, so the password goes only from an account not yet verified.
  db_.prepare(
         "INSERT INTO users (id, email, name, password_hash, email_verified, role, created_at, updated_at) "
         "VALUES (?1, ?2, ?3, '', 1, 'user', ?4, ?4) ON CONFLICT(email) DO UPDATE SET "
         "password_hash = '', email_verified = 1, updated_at = ?4 WHERE email_verified = 0")
      .bind_all(crypto::new_ulid(now), email, name, now)
      .run();
  return *find_by_email(email);
}

// The sql must select the nine columns in the order read here, indexes 0 to 8. A column added or
// moved has to change in both queries below and in this method together.
std::optional<User> UserStore::find(const char* sql, const std::string& value) {
  auto stmt = db_.prepare(sql);
  stmt.bind(1, value);
  if (!stmt.step()) return std::nullopt;
  User user;
  user.id = stmt.text(0);
  user.email = stmt.text(1);
  user.name = stmt.text(2);
  user.password_hash = stmt.text(3);
  user.email_verified = stmt.integer(4) != 0;
  user.image = stmt.optional_text(5);
  user.role = stmt.text(6);
  user.created_at = stmt.integer(7);
  user.updated_at = stmt.integer(8);
  return user;
}

std::optional<User> UserStore::find_by_email(const std::string& email) {
  return find("SELECT id, email, name, password_hash, email_verified, image, role, created_at, updated_at "
              "FROM users WHERE email = ?",
              email);
}

std::optional<User> UserStore::find_by_id(const std::string& id) {
  return find("SELECT id, email, name, password_hash, email_verified, image, role, created_at, updated_at "
              "FROM users WHERE id = ?",
              id);
}

void UserStore::mark_verified(const std::string& id) {
  db_.prepare("UPDATE users SET email_verified = 1, updated_at = ? WHERE id = ?").bind_all(storage::now_ms(), id).run();
}

void UserStore::set_password_hash(const std::string& id, const std::string& password_hash) {
  db_.prepare("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?")
      .bind_all(password_hash, storage::now_ms(), id)
      .run();
}

void UserStore::set_image(const std::string& id, const std::optional<std::string>& image) {
  db_.prepare("UPDATE users SET image = ?, updated_at = ? WHERE id = ?").bind_all(image, storage::now_ms(), id).run();
}

}  // namespace velto::auth
