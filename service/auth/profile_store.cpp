/*
 * Stores profiles in SQL and shapes them for the API. Reads share one column list and one row
 * reader. Lookups are scoped by user, but rename and mark_onboarded match on the profile id alone,
 * so callers must establish ownership with find first.
 */
#include "auth/profile_store.h"

#include "crypto/ulid.h"
#include "storage/timestamps.h"

namespace velto::auth {

namespace {

// The order is fixed by the indexes in read_profile; change both together.
constexpr const char* kColumns = "SELECT id, user_id, name, is_default, onboarding_completed_at, created_at FROM profiles ";

Profile read_profile(const storage::Statement& stmt) {
  // optional_integer keeps a NULL completion time apart from a real one, so unfinished onboarding
  // stays empty.
  return Profile{stmt.text(0), stmt.text(1), stmt.text(2), stmt.integer(3) != 0, stmt.optional_integer(4),
                 stmt.integer(5)};
}

}  // namespace

nlohmann::json profile_json(const Profile& profile) {
  return {{"id", profile.id},
          {"name", profile.name},
          {"isDefault", profile.is_default},
          {"onboardingCompletedAt", profile.onboarding_completed_at
                                        ? nlohmann::json(storage::iso8601(*profile.onboarding_completed_at))
                                        : nlohmann::json(nullptr)},
          {"createdAt", storage::iso8601(profile.created_at)}};
}

Profile ProfileStore::create(const std::string& user_id, const std::string& name, bool is_default) {
  Profile profile;
  profile.created_at = storage::now_ms();
  // The id is made from the same timestamp as created_at, so the two agree on when the profile was
  // made.
  profile.id = crypto::new_ulid(profile.created_at);
  profile.user_id = user_id;
  profile.name = name;
  profile.is_default = is_default;
  // onboarding_completed_at is left out, so a new profile starts as not onboarded. An existing
  // default is not cleared, so the caller must pass is_default as true only for an account's first
  // profile.
  db_.prepare("INSERT INTO profiles (id, user_id, name, is_default, created_at) VALUES (?, ?, ?, ?, ?)")
      .bind_all(profile.id, user_id, name, std::int64_t{is_default ? 1 : 0}, profile.created_at)
      .run();
  return profile;
}

std::vector<Profile> ProfileStore::list(const std::string& user_id) {
  // Puts the default first, then oldest to newest, with the id settling equal times so the order
  // is stable.
  auto stmt = db_.prepare(std::string(kColumns) + "WHERE user_id = ? ORDER BY is_default DESC, created_at, id");
  stmt.bind(1, user_id);
  std::vector<Profile> out;
  while (stmt.step()) out.push_back(read_profile(stmt));
  return out;
}

std::optional<Profile> ProfileStore::find(const std::string& user_id, const std::string& profile_id) {
  auto stmt = db_.prepare(std::string(kColumns) + "WHERE user_id = ? AND id = ?");
  stmt.bind_all(user_id, profile_id);
  if (!stmt.step()) return std::nullopt;
  return read_profile(stmt);
}

std::optional<Profile> ProfileStore::default_profile(const std::string& user_id) {
  // Sorting instead of filtering on is_default means that an account with no marked default gets
  // its oldest profile. The result is empty only when the user has no profiles at all.
  auto stmt = db_.prepare(std::string(kColumns) + "WHERE user_id = ? ORDER BY is_default DESC, created_at LIMIT 1");
  stmt.bind(1, user_id);
  if (!stmt.step()) return std::nullopt;
  return read_profile(stmt);
}

void ProfileStore::rename(const std::string& profile_id, const std::string& name) {
  db_.prepare("UPDATE profiles SET name = ? WHERE id = ?").bind_all(name, profile_id).run();
}

void ProfileStore::mark_onboarded(const std::string& profile_id) {
  // The first completion counts; doing it again keeps the original time.
  db_.prepare("UPDATE profiles SET onboarding_completed_at = COALESCE(onboarding_completed_at, ?) WHERE id = ?")
      .bind_all(storage::now_ms(), profile_id)
      .run();
}

}  // namespace velto::auth
