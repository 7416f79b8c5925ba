/*
 * Issues and checks mailed codes, keeping one database row per address. Issuing replaces the row,
 * a wrong try raises its counter, and a right code deletes it.
 */
#include "auth/one_time_codes.h"

#include <sodium.h>

#include "storage/timestamps.h"

namespace velto::auth {

std::string OneTimeCodes::issue(const std::string& email) {
  std::string code;
  // Built digit by digit as text, so leading zeros survive, as in "004217".
  for (int i = 0; i < 6; ++i) code.push_back(static_cast<char>('0' + randombytes_uniform(10)));
  db_.prepare(
         "INSERT INTO one_time_codes (email, code_hash, expires_at, attempts) VALUES (?, ?, ?, 0) "
         "ON CONFLICT(email) DO UPDATE SET code_hash = excluded.code_hash, expires_at = excluded.expires_at, attempts = 0")
      .bind_all(email, digest_.hex(email + ":" + code), storage::now_ms() + options_.code_lifetime_ms)
      .run();
  return code;
}

CodeCheck OneTimeCodes::check(const std::string& email, const std::string& code) {
  auto stmt = db_.prepare("SELECT code_hash, expires_at, attempts FROM one_time_codes WHERE email = ?");
  stmt.bind(1, email);
  if (!stmt.step()) return CodeCheck::kInvalid;
  const std::string stored = stmt.text(0);
  const std::int64_t expires_at = stmt.integer(1);
  const std::int64_t attempts = stmt.integer(2);
  // Tested before the code is compared: with a limit of 3, three wrong tries return kInvalid and a
  // fourth call returns kTooManyAttempts even with the right code. It also precedes the expiry
  // test, so an exhausted code keeps this answer after it expires.
  if (attempts >= options_.code_max_attempts) return CodeCheck::kTooManyAttempts;
  if (expires_at <= storage::now_ms()) return CodeCheck::kExpired;
  // The address is part of the digest input, exactly as in issue, so both must receive it in the
  // same normalized form.
  const std::string given = digest_.hex(email + ":" + code);
  if (sodium_memcmp(given.data(), stored.data(), given.size()) == 0 && given.size() == stored.size()) {
    db_.prepare("DELETE FROM one_time_codes WHERE email = ?").bind(1, email).run();
    return CodeCheck::kValid;
  }
  db_.prepare("UPDATE one_time_codes SET attempts = attempts + 1 WHERE email = ?").bind(1, email).run();
  return CodeCheck::kInvalid;
}

}  // namespace velto::auth
