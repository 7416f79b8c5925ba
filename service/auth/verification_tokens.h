#pragma once
// Single-use tokens carried by links in mail (e-mail verification, later password reset).

#include <optional>
#include <string>

#include "storage/database.h"

namespace velto::auth {

enum class TokenCheck { kValid, kInvalid, kExpired };

struct ConsumedToken {
  TokenCheck check = TokenCheck::kInvalid;
  std::string user_id;
};

class VerificationTokens {
 public:
  explicit VerificationTokens(storage::Database& db) : db_(db) {}

  std::string issue(const std::string& user_id, const std::string& purpose, std::int64_t lifetime_ms);
  // Whether the token would be accepted, without using it up (a reset link is looked at
  // once when opened and used when the new password is sent).
  TokenCheck peek(const std::string& token, const std::string& purpose);
  // Removes the token whatever its state, so a link works at most once.
  ConsumedToken consume(const std::string& token, const std::string& purpose);

 private:
  storage::Database& db_;
};

}  // namespace velto::auth
