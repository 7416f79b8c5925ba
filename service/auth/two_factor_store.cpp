/*
 * Keeps two-factor state in two tables: one row per user with the sealed key, the on/off flag and
 * the last accepted time step, and one row per unused backup code, held as a digest. Set-up runs
 * start, which leaves the flag at 0, then enable, which sets it to 1. To check a sign-in, find
 * supplies the opened key and use_step takes the step that matched, while use_backup_code does its
 * whole check alone. Both of those spend what they accept in a single SQL statement and report
 * success by whether a row came back.
 */
#include "auth/two_factor_store.h"

#include <cctype>
#include <stdexcept>

#include "crypto/random_token.h"

namespace velto::auth {

namespace {

// Backup codes are compared without case and without the dash people may leave out.
std::string normalized_backup_code(const std::string& code) {
  std::string out;
  for (unsigned char c : code)
    if (std::isalnum(c)) out.push_back(static_cast<char>(std::tolower(c)));
  return out;
}

// The user id is part of the hashed text, so equal codes of two users give different digests. For
// user "u1", both "AB-12" and "ab12" hash "u1:ab12".
std::string backup_digest(const std::string& user_id, const std::string& code) {
  return crypto::token_digest(user_id + ":" + normalized_backup_code(code));
}

}  // namespace

void TwoFactorStore::start(const std::string& user_id, const std::string& secret,
                           const std::vector<std::string>& backup_codes) {
  db_.prepare(
         "INSERT INTO two_factor (user_id, sealed_secret, enabled, last_step) VALUES (?, ?, 0, 0) "
         "ON CONFLICT(user_id) DO UPDATE SET sealed_secret = excluded.sealed_secret, enabled = 0, last_step = 0")
      .bind_all(user_id, box_.seal(secret))
      .run();
  // Codes left from an earlier set-up go first, so they stop working once the key is replaced.
  db_.prepare("DELETE FROM backup_codes WHERE user_id = ?").bind(1, user_id).run();
  for (const std::string& code : backup_codes)
    db_.prepare("INSERT INTO backup_codes (user_id, code_hash) VALUES (?, ?)").bind_all(user_id, backup_digest(user_id, code)).run();
}

std::optional<TwoFactor> TwoFactorStore::find(const std::string& user_id) {
  auto stmt = db_.prepare("SELECT sealed_secret, enabled, last_step FROM two_factor WHERE user_id = ?");
  stmt.bind(1, user_id);
  if (!stmt.step()) return std::nullopt;
  auto secret = box_.open(stmt.text(0));
  // A key sealed under another secrets.key cannot be opened: the data folder was mixed up.
  if (!secret) throw std::runtime_error("a two-factor key cannot be opened with this data folder's secrets.key");
  return TwoFactor{*secret, stmt.integer(1) != 0, stmt.integer(2)};
}

// Reads the flag without opening the sealed key, so find's error for an unreadable key cannot
// arise here. A user with no row counts as off.
bool TwoFactorStore::is_enabled(const std::string& user_id) {
  auto stmt = db_.prepare("SELECT enabled FROM two_factor WHERE user_id = ?");
  stmt.bind(1, user_id);
  return stmt.step() && stmt.integer(0) != 0;
}

void TwoFactorStore::enable(const std::string& user_id) {
  db_.prepare("UPDATE two_factor SET enabled = 1 WHERE user_id = ?").bind(1, user_id).run();
}

// last_step only moves up: with 100 stored, step 101 updates the row and gives true, while 100 or
// 99 matches no row and gives false, as does a user without a row.
bool TwoFactorStore::use_step(const std::string& user_id, std::int64_t step) {
  // One statement decides, so the same code sent twice at once is accepted only once.
  auto stmt = db_.prepare("UPDATE two_factor SET last_step = ? WHERE user_id = ? AND last_step < ? RETURNING user_id");
  stmt.bind_all(step, user_id, step);
  return stmt.step();
}

bool TwoFactorStore::use_backup_code(const std::string& user_id, const std::string& code) {
  auto stmt = db_.prepare("DELETE FROM backup_codes WHERE user_id = ? AND code_hash = ? RETURNING user_id");
  stmt.bind_all(user_id, backup_digest(user_id, code));
  return stmt.step();
}

void TwoFactorStore::remove(const std::string& user_id) {
  db_.prepare("DELETE FROM two_factor WHERE user_id = ?").bind(1, user_id).run();
  db_.prepare("DELETE FROM backup_codes WHERE user_id = ?").bind(1, user_id).run();
}

}  // namespace velto::auth
