/*
 * Stores grants, the item shares made under them and the jobs that propose further shares. Shares
 * and jobs carry only a grant id, so reading them for a person joins back to vault_grants to find
 * the recipient or owner. Scope rules are saved as JSON text and rebuilt on reading. A job moves
 * from pending to completed here, but completing it creates no share: the caller adds the item
 * separately.
 */
#include "vault/grant_store.h"

#include "crypto/ulid.h"
#include "storage/timestamps.h"
#include "vault/share_store.h"

namespace velto::vault {

namespace {

// Serves both the INSERT and the SELECTs, so its order must agree with the values bound in create
// and the indexes in read_grant.
constexpr const char* kGrantColumns = "id, user_id, profile_id, recipient_id, scope_type, scope_rules, created_at";

Grant read_grant(const storage::Statement& row) {
  Grant grant{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), {}, row.integer(6)};
  // Parsing with exceptions off yields a discarded value for bad text, which is not an object. All
  // three lists then stay empty and the grant matches nothing, instead of one bad row making a
  // whole listing fail.
  auto rules = nlohmann::json::parse(row.text(5), nullptr, false);
  auto list = [&](const char* field) {
    std::vector<std::string> out;
    if (rules.is_object() && rules.contains(field) && rules[field].is_array())
      for (const auto& v : rules[field])
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
  };
  grant.scope = GrantScope{list("tags"), list("categories"), list("folder_ids")};
  return grant;
}

GrantShare read_grant_share(const storage::Statement& row) {
  return GrantShare{row.text(0), row.text(1), row.text(2), row.text(3), row.integer(4)};
}

// Ends inside its WHERE clause so callers can append AND or ORDER BY. The first five columns are
// in the order read_grant_share expects, and read_received takes over at index 5. The inner joins
// drop a share whose item or granting user no longer exists. A null category is read as empty
// text.
constexpr const char* kReceivedSelect =
    "SELECT s.id, s.grant_id, s.item_id, s.permissions, s.created_at, u.id, u.email, u.name, i.name,"
    " COALESCE(i.category, '') FROM vault_grant_shares s JOIN vault_grants g ON g.id = s.grant_id"
    " JOIN vault_items i ON i.id = s.item_id JOIN users u ON u.id = g.user_id WHERE g.recipient_id = ?1";

ReceivedGrantShare read_received(const storage::Statement& row) {
  return ReceivedGrantShare{read_grant_share(row), row.text(5), row.text(6), row.text(7), row.text(8), row.text(9)};
}

// Uses numbered parameters 1 and 2 for the owner, so a condition added by a caller must start at
// ?3.
constexpr const char* kJobSelect =
    "SELECT j.id, j.grant_id, j.item_id, j.status, j.created_at FROM vault_propagation_jobs j"
    " JOIN vault_grants g ON g.id = j.grant_id WHERE g.user_id = ?1 AND g.profile_id = ?2";

PropagationJob read_job(const storage::Statement& row) {
  return PropagationJob{row.text(0), row.text(1), row.text(2), row.text(3), row.integer(4)};
}

}  // namespace

nlohmann::json grant_json(const Grant& grant) {
  return {{"id", grant.id},
          {"recipient_id", grant.recipient_id},
          {"scope_type", grant.scope_type},
          {"scope_rules", scope_rules_json(grant.scope)},
          {"created_at", storage::iso8601(grant.created_at)}};
}

nlohmann::json grant_share_json(const GrantShare& share) {
  return {{"id", share.id},
          {"grant_id", share.grant_id},
          {"resource_type", "vault_item"},
          {"resource_id", share.item_id},
          {"permissions", share.permissions},
          {"created_at", storage::iso8601(share.created_at)}};
}

// Leaves out the grant id; the recipient gets the share, who made it, and the item's name and
// category.
nlohmann::json received_grant_json(const ReceivedGrantShare& r) {
  return {{"share",
           {{"id", r.share.id},
            {"resource_id", r.share.item_id},
            {"shared_by", r.shared_by},
            {"shared_by_email", r.shared_by_email},
            {"shared_by_name", r.shared_by_name},
            {"permissions", r.share.permissions},
            {"created_at", storage::iso8601(r.share.created_at)}}},
          {"item_name", r.item_name},
          {"category", r.category}};
}

nlohmann::json propagation_job_json(const PropagationJob& job) {
  return {{"id", job.id},
          {"grant_id", job.grant_id},
          {"resource_type", "vault_item"},
          {"resource_id", job.item_id},
          {"status", job.status},
          {"created_at", storage::iso8601(job.created_at)}};
}

// Saves the scope through scope_rules_json, the same shape that read_grant takes apart and that
// clients are sent.
Grant GrantStore::create(const Owner& owner, const std::string& recipient_id, const std::string& scope_type,
                         const GrantScope& scope) {
  const std::int64_t now = storage::now_ms();
  Grant grant{crypto::new_ulid(now), owner.user_id, owner.profile_id, recipient_id, scope_type, scope, now};
  db_.prepare(std::string("INSERT INTO vault_grants (") + kGrantColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?)")
      .bind_all(grant.id, grant.user_id, grant.profile_id, grant.recipient_id, grant.scope_type,
                scope_rules_json(scope).dump(), grant.created_at)
      .run();
  return grant;
}

std::optional<Grant> GrantStore::find(const Owner& owner, const std::string& id) {
  auto row = db_.prepare(std::string("SELECT ") + kGrantColumns +
                         " FROM vault_grants WHERE id = ? AND user_id = ? AND profile_id = ?");
  row.bind_all(id, owner.user_id, owner.profile_id);
  if (!row.step()) return std::nullopt;
  return read_grant(row);
}

// Static grants are left out because only dynamic ones take in later matches.
std::vector<Grant> GrantStore::dynamic_grants(const Owner& owner) {
  auto rows = db_.prepare(std::string("SELECT ") + kGrantColumns +
                          " FROM vault_grants WHERE user_id = ? AND profile_id = ? AND scope_type = 'dynamic'");
  rows.bind_all(owner.user_id, owner.profile_id);
  std::vector<Grant> out;
  while (rows.step()) out.push_back(read_grant(rows));
  return out;
}

// Inserts if possible, then reads the row back by grant and item. When the pair is already there,
// the insert is ignored, the new id is discarded and the earlier share is returned. This depends
// on a uniqueness constraint over the pair, since without a conflict nothing would be ignored.
GrantShare GrantStore::add_item(const std::string& grant_id, const std::string& item_id) {
  const std::int64_t now = storage::now_ms();
  db_.prepare(
         "INSERT OR IGNORE INTO vault_grant_shares (id, grant_id, item_id, permissions, created_at)"
         " VALUES (?, ?, ?, ?, ?)")
      .bind_all(crypto::new_ulid(now), grant_id, item_id, kReadPermission, now)
      .run();
  auto row = db_.prepare(
      "SELECT id, grant_id, item_id, permissions, created_at FROM vault_grant_shares WHERE grant_id = ? AND item_id = ?");
  row.bind_all(grant_id, item_id);
  row.step();
  return read_grant_share(row);
}

bool GrantStore::has_item(const std::string& grant_id, const std::string& item_id) {
  auto row = db_.prepare("SELECT 1 FROM vault_grant_shares WHERE grant_id = ? AND item_id = ?");
  row.bind_all(grant_id, item_id);
  return row.step();
}

std::vector<ReceivedGrantShare> GrantStore::received(const std::string& recipient_id) {
  // Newest first; the id settles the order of shares made in the same millisecond.
  auto rows = db_.prepare(std::string(kReceivedSelect) + " ORDER BY s.created_at DESC, s.id DESC");
  rows.bind(1, recipient_id);
  std::vector<ReceivedGrantShare> out;
  while (rows.step()) out.push_back(read_received(rows));
  return out;
}

// The recipient condition is part of the shared SELECT, so a share meant for someone else comes
// back as nullopt.
std::optional<ReceivedGrantShare> GrantStore::find_received(const std::string& recipient_id,
                                                            const std::string& share_id) {
  auto row = db_.prepare(std::string(kReceivedSelect) + " AND s.id = ?2");
  row.bind_all(recipient_id, share_id);
  if (!row.step()) return std::nullopt;
  return read_received(row);
}

// An ignored insert leaves the existing row as it is, so a completed job is not set back to
// pending.
void GrantStore::queue_propagation(const std::string& grant_id, const std::string& item_id) {
  const std::int64_t now = storage::now_ms();
  db_.prepare(
         "INSERT OR IGNORE INTO vault_propagation_jobs (id, grant_id, item_id, status, created_at)"
         " VALUES (?, ?, ?, 'pending', ?)")
      .bind_all(crypto::new_ulid(now), grant_id, item_id, now)
      .run();
}

std::vector<PropagationJob> GrantStore::pending_jobs(const Owner& owner) {
  // Oldest first, so the client works through matches in the order they were queued.
  auto rows = db_.prepare(std::string(kJobSelect) + " AND j.status = 'pending' ORDER BY j.created_at, j.id");
  rows.bind_all(owner.user_id, owner.profile_id);
  std::vector<PropagationJob> out;
  while (rows.step()) out.push_back(read_job(rows));
  return out;
}

// Does not filter on status, so a completed job can still be found and its completion request
// repeated.
std::optional<PropagationJob> GrantStore::find_job(const Owner& owner, const std::string& id) {
  auto row = db_.prepare(std::string(kJobSelect) + " AND j.id = ?3");
  row.bind_all(owner.user_id, owner.profile_id, id);
  if (!row.step()) return std::nullopt;
  return read_job(row);
}

// Each call writes completed_at anew, so a repeated completion moves that time forward.
void GrantStore::complete_job(const std::string& id) {
  db_.prepare("UPDATE vault_propagation_jobs SET status = 'completed', completed_at = ? WHERE id = ?")
      .bind_all(storage::now_ms(), id)
      .run();
}

}  // namespace velto::vault
