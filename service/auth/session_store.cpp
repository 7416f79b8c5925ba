/*
 * Creates, finds, changes and deletes rows of the sessions table, and shapes a session for
 * replies. Tokens go through crypto::token_digest both when stored and when looked up, so the two
 * sides must use the same digest. Expiry is fixed at creation and tested in the queries; finding a
 * session doesn't extend it.
 */
#include "auth/session_store.h"

#include "crypto/random_token.h"
#include "crypto/ulid.h"
#include "storage/timestamps.h"

namespace velto::auth {

// Leaves out sign_in_method and confirmed_at; a session without a profile gives activeProfileId as
// null.
nlohmann::json session_json(const Session& session) {
  return {{"id", session.id},
          {"userId", session.user_id},
          {"activeProfileId", session.active_profile_id ? nlohmann::json(*session.active_profile_id) : nlohmann::json(nullptr)},
          {"createdAt", storage::iso8601(session.created_at)},
          {"expiresAt", storage::iso8601(session.expires_at)}};
}

NewSession SessionStore::create(const std::string& user_id, const std::optional<std::string>& profile_id,
                                const std::string& sign_in_method) {
  NewSession out;
  out.token = crypto::random_token();
  Session& s = out.session;
  s.created_at = storage::now_ms();
  s.expires_at = s.created_at + kSessionLifetimeMs;
  // The id takes its time part from created_at, so the two agree.
  s.id = crypto::new_ulid(s.created_at);
  s.user_id = user_id;
  s.active_profile_id = profile_id;
  s.sign_in_method = sign_in_method;
  db_.prepare(
         "INSERT INTO sessions (id, user_id, token_hash, active_profile_id, created_at, expires_at, sign_in_method) "
         "VALUES (?, ?, ?, ?, ?, ?, ?)")
      .bind_all(s.id, user_id, crypto::token_digest(out.token), profile_id, s.created_at, s.expires_at, sign_in_method)
      .run();
  return out;
}

std::optional<Session> SessionStore::find_by_token(const std::string& token) {
  // The column order matches the field order of Session, which is filled by position below; change
  // both together.
  auto stmt = db_.prepare(
      "SELECT id, user_id, active_profile_id, created_at, expires_at, sign_in_method, confirmed_at FROM sessions "
      "WHERE token_hash = ? AND expires_at > ?");
  stmt.bind_all(crypto::token_digest(token), storage::now_ms());
  if (!stmt.step()) return std::nullopt;
  return Session{stmt.text(0),    stmt.text(1), stmt.optional_text(2), stmt.integer(3),
                 stmt.integer(4), stmt.text(5), stmt.optional_integer(6)};
}

bool SessionStore::is_live(const std::string& session_id, const std::string& user_id) {
  // step() is true when a row came back. An expiry equal to the present millisecond already counts
  // as over.
  return db_.prepare("SELECT 1 FROM sessions WHERE id = ? AND user_id = ? AND expires_at > ?")
      .bind_all(session_id, user_id, storage::now_ms())
      .step();
}

void SessionStore::remove_by_token(const std::string& token) {
  db_.prepare("DELETE FROM sessions WHERE token_hash = ?").bind(1, crypto::token_digest(token)).run();
}

void SessionStore::remove_all_for_user(const std::string& user_id) {
  db_.prepare("DELETE FROM sessions WHERE user_id = ?").bind(1, user_id).run();
}

// Matches by id alone, expired or not; an id with no row changes nothing.
void SessionStore::set_active_profile(const std::string& session_id, const std::string& profile_id) {
  db_.prepare("UPDATE sessions SET active_profile_id = ? WHERE id = ?").bind_all(profile_id, session_id).run();
}

void SessionStore::mark_confirmed(const std::string& session_id, std::int64_t at_ms) {
  db_.prepare("UPDATE sessions SET confirmed_at = ? WHERE id = ?").bind_all(at_ms, session_id).run();
}

}  // namespace velto::auth
