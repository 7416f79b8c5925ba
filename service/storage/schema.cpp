#include "storage/schema.h"

namespace velto::storage {

namespace {

// Later path families append their steps; a step never changes once released.
constexpr const char* kSteps[] = {
    R"sql(
    CREATE TABLE users (
      id TEXT PRIMARY KEY,
      email TEXT NOT NULL UNIQUE,
      name TEXT NOT NULL,
      password_hash TEXT NOT NULL,
      email_verified INTEGER NOT NULL DEFAULT 0,
      image TEXT,
      role TEXT NOT NULL DEFAULT 'user',
      created_at INTEGER NOT NULL,
      updated_at INTEGER NOT NULL
    );
    CREATE TABLE profiles (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      name TEXT NOT NULL,
      is_default INTEGER NOT NULL DEFAULT 0,
      onboarding_completed_at INTEGER,
      created_at INTEGER NOT NULL
    );
    CREATE INDEX profiles_by_user ON profiles(user_id, created_at);
    CREATE TABLE sessions (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      token_hash TEXT NOT NULL UNIQUE,
      active_profile_id TEXT REFERENCES profiles(id) ON DELETE SET NULL,
      created_at INTEGER NOT NULL,
      expires_at INTEGER NOT NULL
    );
    CREATE TABLE verification_tokens (
      token_hash TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      purpose TEXT NOT NULL,
      expires_at INTEGER NOT NULL
    );
    )sql",
    R"sql(
    CREATE TABLE one_time_codes (
      email TEXT PRIMARY KEY,
      code_hash TEXT NOT NULL,
      expires_at INTEGER NOT NULL,
      attempts INTEGER NOT NULL DEFAULT 0
    );
    )sql",
    R"sql(
    ALTER TABLE sessions ADD COLUMN sign_in_method TEXT NOT NULL DEFAULT 'email';
    ALTER TABLE sessions ADD COLUMN confirmed_at INTEGER;
    CREATE TABLE two_factor (
      user_id TEXT PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
      sealed_secret TEXT NOT NULL,
      enabled INTEGER NOT NULL DEFAULT 0,
      last_step INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE backup_codes (
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      code_hash TEXT NOT NULL,
      PRIMARY KEY (user_id, code_hash)
    );
    CREATE TABLE short_tokens (
      token_hash TEXT PRIMARY KEY,
      kind TEXT NOT NULL,
      user_id TEXT REFERENCES users(id) ON DELETE CASCADE,
      payload TEXT NOT NULL DEFAULT '',
      attempts INTEGER NOT NULL DEFAULT 0,
      expires_at INTEGER NOT NULL
    );
    CREATE INDEX short_tokens_by_user ON short_tokens(user_id, kind);
    CREATE TABLE passkeys (
      id TEXT PRIMARY KEY,
      user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
      credential_id TEXT NOT NULL UNIQUE,
      public_key TEXT NOT NULL,
      sign_count INTEGER NOT NULL DEFAULT 0,
      rp_id TEXT NOT NULL,
      name TEXT NOT NULL,
      created_at INTEGER NOT NULL
    );
    CREATE INDEX passkeys_by_user ON passkeys(user_id);
    )sql",
};

}  // namespace

void migrate(Database& db) {
  Statement version_query = db.prepare("PRAGMA user_version");
  version_query.step();
  std::int64_t version = version_query.integer(0);
  constexpr std::int64_t latest = sizeof(kSteps) / sizeof(kSteps[0]);
  for (std::int64_t step = version; step < latest; ++step) {
    db.exec("BEGIN IMMEDIATE");
    try {
      db.exec(kSteps[step]);
      db.exec(("PRAGMA user_version=" + std::to_string(step + 1)).c_str());
      db.exec("COMMIT");
    } catch (...) {
      db.exec("ROLLBACK");
      throw;
    }
  }
}

}  // namespace velto::storage
