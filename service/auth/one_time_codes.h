#pragma once
// Six-digit sign-in codes sent by mail: one live code per address, valid 5 minutes, at most
// 3 wrong tries. Only a digest of the code is stored.

#include <string>

#include "storage/database.h"

namespace velto::auth {

enum class CodeCheck { kValid, kInvalid, kExpired, kTooManyAttempts };

class OneTimeCodes {
 public:
  static constexpr std::int64_t kLifetimeMs = 5 * 60 * 1000;
  static constexpr int kMaxAttempts = 3;

  explicit OneTimeCodes(storage::Database& db) : db_(db) {}

  // A new code for the address; an earlier one stops working.
  std::string issue(const std::string& email);
  // A right code is used up; a wrong one counts as a try.
  CodeCheck check(const std::string& email, const std::string& code);

 private:
  storage::Database& db_;
};

}  // namespace velto::auth
