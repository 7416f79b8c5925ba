#pragma once
// Sign-in sessions. The client holds a random token; the database holds only its digest.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "storage/database.h"

namespace velto::auth {

inline constexpr std::int64_t kSessionLifetimeMs = 30LL * 24 * 60 * 60 * 1000;

struct Session {
  std::string id;
  std::string user_id;
  std::optional<std::string> active_profile_id;
  std::int64_t created_at = 0;
  std::int64_t expires_at = 0;
  std::string sign_in_method;  // "email" (password), "email-otp", "passkey", "google", "apple"
  std::optional<std::int64_t> confirmed_at;  // last "Confirm it's you"
};

struct NewSession {
  Session session;
  std::string token;  // shown to the client once, never stored
};

nlohmann::json session_json(const Session& session);

class SessionStore {
 public:
  explicit SessionStore(storage::Database& db) : db_(db) {}

  NewSession create(const std::string& user_id, const std::optional<std::string>& profile_id,
                    const std::string& sign_in_method);
  // Nothing for an unknown or expired token.
  std::optional<Session> find_by_token(const std::string& token);
  // Whether the session exists, is unexpired and is this user's.
  bool is_live(const std::string& session_id, const std::string& user_id);
  void remove_by_token(const std::string& token);
  void remove_all_for_user(const std::string& user_id);
  void set_active_profile(const std::string& session_id, const std::string& profile_id);
  void mark_confirmed(const std::string& session_id, std::int64_t at_ms);

 private:
  storage::Database& db_;
};

}  // namespace velto::auth
