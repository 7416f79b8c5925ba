/*
 * Issues random tokens tied to a user, a purpose and an expiry, and stores just the digest, so the
 * plain token leaves only through the return value of issue. Both peek and consume hash the token
 * they are given and match the purpose as well, so a token issued for one purpose is invalid for
 * another. The difference is that peek leaves the row in place and consume deletes it.
 */
#include "auth/verification_tokens.h"

#include "crypto/random_token.h"
#include "storage/timestamps.h"

namespace velto::auth {

std::string VerificationTokens::issue(const std::string& user_id, const std::string& purpose,
                                      std::int64_t lifetime_ms) {
  std::string token = crypto::random_token();
  db_.prepare("INSERT INTO verification_tokens (token_hash, user_id, purpose, expires_at) VALUES (?, ?, ?, ?)")
      .bind_all(crypto::token_digest(token), user_id, purpose, storage::now_ms() + lifetime_ms)
      .run();
  return token;
}

TokenCheck VerificationTokens::peek(const std::string& token, const std::string& purpose) {
  auto stmt = db_.prepare("SELECT expires_at FROM verification_tokens WHERE token_hash = ? AND purpose = ?");
  stmt.bind_all(crypto::token_digest(token), purpose);
  if (!stmt.step()) return TokenCheck::kInvalid;
  // A token whose expires_at equals the current millisecond has already expired.
  return stmt.integer(0) > storage::now_ms() ? TokenCheck::kValid : TokenCheck::kExpired;
}

ConsumedToken VerificationTokens::consume(const std::string& token, const std::string& purpose) {
  const std::string digest = crypto::token_digest(token);
  auto stmt = db_.prepare("SELECT user_id, expires_at FROM verification_tokens WHERE token_hash = ? AND purpose = ?");
  stmt.bind_all(digest, purpose);
  // No matching row gives the default result, kInvalid with an empty user_id, and deletes nothing.
  if (!stmt.step()) return {};
  ConsumedToken out;
  out.user_id = stmt.text(0);
  // An expired token still fills user_id, so callers must look at check before using it.
  out.check = stmt.integer(1) > storage::now_ms() ? TokenCheck::kValid : TokenCheck::kExpired;
  db_.prepare("DELETE FROM verification_tokens WHERE token_hash = ?").bind(1, digest).run();
  return out;
}

}  // namespace velto::auth
