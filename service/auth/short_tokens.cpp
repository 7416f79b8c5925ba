/*
 * Keeps one-step tokens in the short_tokens table, found by digest and kind together, so a token
 * of one kind is unknown under another. issue makes a token and passes it to hold, which stores
 * it; find reads it, take reads and removes it, and count_attempt tracks tries.
 */
#include "auth/short_tokens.h"

#include "crypto/random_token.h"
#include "storage/timestamps.h"

namespace velto::auth {

std::string ShortTokens::issue(const char* kind, const std::optional<std::string>& user_id, const std::string& payload,
                               std::int64_t lifetime_ms) {
  std::string token = crypto::random_token();
  hold(token, kind, user_id, payload, lifetime_ms);
  return token;
}

void ShortTokens::hold(const std::string& token, const char* kind, const std::optional<std::string>& user_id,
                       const std::string& payload, std::int64_t lifetime_ms) {
  const std::int64_t now = storage::now_ms();
  // Expired tokens of any kind go whenever a new one is made, so the table stays small.
  db_.prepare("DELETE FROM short_tokens WHERE expires_at <= ?").bind(1, now).run();
  // With now at 1000 and a lifetime of 600000 the row expires at 601000: find still returns it at
  // 600999 and no longer at 601000.
  db_.prepare("INSERT INTO short_tokens (token_hash, kind, user_id, payload, expires_at) VALUES (?, ?, ?, ?, ?)")
      .bind_all(crypto::token_digest(token), kind, user_id, payload, now + lifetime_ms)
      .run();
}

std::optional<HeldToken> ShortTokens::find(const char* kind, const std::string& token) {
  auto stmt = db_.prepare(
      "SELECT user_id, payload FROM short_tokens WHERE token_hash = ? AND kind = ? AND expires_at > ?");
  stmt.bind_all(crypto::token_digest(token), kind, storage::now_ms());
  if (!stmt.step()) return std::nullopt;
  return HeldToken{stmt.optional_text(0), stmt.text(1)};
}

std::optional<HeldToken> ShortTokens::take(const char* kind, const std::string& token) {
  auto held = find(kind, token);
  // Runs even when find gave nothing, which clears an expired row too.
  remove(kind, token);
  return held;
}

int ShortTokens::count_attempt(const char* kind, const std::string& token) {
  // One statement adds and reads the count, so two tries at once can't both see the same number. A
  // result of 0 means no such row; expiry isn't looked at.
  auto stmt = db_.prepare(
      "UPDATE short_tokens SET attempts = attempts + 1 WHERE token_hash = ? AND kind = ? RETURNING attempts");
  stmt.bind_all(crypto::token_digest(token), kind);
  return stmt.step() ? static_cast<int>(stmt.integer(0)) : 0;
}

void ShortTokens::remove(const char* kind, const std::string& token) {
  db_.prepare("DELETE FROM short_tokens WHERE token_hash = ? AND kind = ?").bind_all(crypto::token_digest(token), kind).run();
}

void ShortTokens::remove_all_for_user(const char* kind, const std::string& user_id) {
  db_.prepare("DELETE FROM short_tokens WHERE user_id = ? AND kind = ?").bind_all(user_id, kind).run();
}

}  // namespace velto::auth
