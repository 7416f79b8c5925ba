/*
 * Keeps contact invites in the contact_invites table, each call preparing its own statement on the
 * shared database. add hands the token back in the clear but stores its digest, so find_by_token
 * has to digest the text it is given before looking up the row. The id in the Invite it returns is
 * what mark_accepted takes to fill accepted_by, which also drops the invite from open_for.
 */
#include "contacts/invite_store.h"

#include "crypto/random_token.h"
#include "crypto/ulid.h"
#include "storage/timestamps.h"

namespace velto::contacts {

namespace {

// Same order as the column indexes in read_invite; change both together.
constexpr const char* kInviteColumns = "id, from_user_id, from_profile_id, email, accepted_by, created_at";

Invite read_invite(const storage::Statement& row) {
  return Invite{row.text(0), row.text(1), row.text(2), row.text(3), row.optional_text(4), row.integer(5)};
}

}  // namespace

std::string InviteStore::add(const std::string& from_user_id, const std::string& from_profile_id,
                             const std::string& email) {
  // One clock reading serves both the ULID and created_at, so the two times agree.
  const std::int64_t now = storage::now_ms();
  std::string token = crypto::random_token();
  db_.prepare("INSERT INTO contact_invites (id, from_user_id, from_profile_id, email, token_digest, created_at)"
              " VALUES (?, ?, ?, ?, ?, ?)")
      .bind_all(crypto::new_ulid(now), from_user_id, from_profile_id, email, crypto::token_digest(token), now)
      .run();
  return token;
}

bool InviteStore::invited_since(const std::string& from_user_id, const std::string& email, std::int64_t since) {
  auto select =
      db_.prepare("SELECT 1 FROM contact_invites WHERE from_user_id = ? AND email = ? AND created_at >= ? LIMIT 1");
  // Accepted invites count too, since accepted_by is not tested.
  select.bind_all(from_user_id, email, since);
  return select.step();
}

std::optional<Invite> InviteStore::find_by_token(const std::string& token) {
  auto select = db_.prepare(std::string("SELECT ") + kInviteColumns + " FROM contact_invites WHERE token_digest = ?");
  select.bind_all(crypto::token_digest(token));
  if (!select.step()) return std::nullopt;
  return read_invite(select);
}

std::vector<Invite> InviteStore::open_for(const std::string& email) {
  auto select = db_.prepare(std::string("SELECT ") + kInviteColumns +
                            " FROM contact_invites WHERE email = ? AND accepted_by IS NULL ORDER BY created_at");
  select.bind_all(email);
  std::vector<Invite> invites;
  while (select.step()) invites.push_back(read_invite(select));
  return invites;
}

// The accepted_by IS NULL test and the write are one statement, so of two callers only one gets a
// row from RETURNING. An unknown id gives false as well.
bool InviteStore::mark_accepted(const std::string& id, const std::string& user_id) {
  auto update = db_.prepare(
      "UPDATE contact_invites SET accepted_by = ? WHERE id = ? AND accepted_by IS NULL RETURNING id");
  update.bind_all(user_id, id);
  return update.step();
}

}  // namespace velto::contacts
