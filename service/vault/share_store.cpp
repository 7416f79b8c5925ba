/*
 * Keeps item shares in the vault_item_shares table and renders them as JSON for both sides. The
 * owner's methods select by item or share id and rely on the caller having checked who owns the
 * item. The recipient's methods carry the user and profile conditions in their SQL. Both kinds of
 * query feed read_share, so their first six columns must stay in the same order.
 */
#include "vault/share_store.h"

#include "crypto/ulid.h"
#include "storage/timestamps.h"

namespace velto::vault {

namespace {

// The order matches positions 0 to 5 in read_share, and the prefix needs each query to alias the
// table as s.
constexpr const char* kShareColumns = "s.id, s.item_id, s.shared_with, s.recipient_profile_id, s.permissions, s.created_at";

ItemShare read_share(const storage::Statement& row) {
  return ItemShare{row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.integer(5)};
}

// The inner joins drop a share whose item or item owner no longer exists. The text ends inside the
// WHERE clause so callers can append a condition or an ORDER BY, and the numbered parameters leave
// ?3 free for find_received.
constexpr const char* kReceivedSelect =
    "SELECT s.id, s.item_id, s.shared_with, s.recipient_profile_id, s.permissions, s.created_at,"
    " u.id, u.email, u.name FROM vault_item_shares s JOIN vault_items i ON i.id = s.item_id"
    " JOIN users u ON u.id = i.user_id"
    " WHERE s.shared_with = ?1 AND (s.recipient_profile_id = '' OR s.recipient_profile_id = ?2)";

// Columns 6 to 8 describe the owner of the item, which is who a share is reported as coming from.
ReceivedShare read_received(const storage::Statement& row) {
  return ReceivedShare{read_share(row), row.text(6), row.text(7), row.text(8)};
}

}  // namespace

nlohmann::json share_json(const ItemShare& share) {
  // An empty recipient profile goes out as null.
  return {{"id", share.id},
          {"item_id", share.item_id},
          {"shared_with", share.shared_with},
          {"recipient_profile_id",
           share.recipient_profile_id.empty() ? nlohmann::json(nullptr) : nlohmann::json(share.recipient_profile_id)},
          {"permissions", share.permissions},
          {"created_at", storage::iso8601(share.created_at)}};
}

nlohmann::json received_share_json(const ReceivedShare& r) {
  // The recipient's own user and profile ids are left out; the sharer's id, e-mail and name are
  // given instead.
  return {{"id", r.share.id},
          {"item_id", r.share.item_id},
          {"shared_by", r.shared_by},
          {"shared_by_email", r.shared_by_email},
          {"shared_by_name", r.shared_by_name},
          {"permissions", r.share.permissions},
          {"created_at", storage::iso8601(r.share.created_at)}};
}

ItemShare ShareStore::create(const std::string& item_id, const std::string& shared_with,
                             const std::string& recipient_profile_id) {
  const std::int64_t now = storage::now_ms();
  // OR IGNORE skips a row that would break a uniqueness rule, so the earlier share keeps its id
  // and creation time.
  db_.prepare(
         "INSERT OR IGNORE INTO vault_item_shares (id, item_id, shared_with, recipient_profile_id, permissions,"
         " created_at) VALUES (?, ?, ?, ?, ?, ?)")
      .bind_all(crypto::new_ulid(now), item_id, shared_with, recipient_profile_id, kReadPermission, now)
      .run();
  // Read back by item, recipient and profile rather than by the new id, which is not in the table
  // when the insert was skipped.
  auto row = db_.prepare(std::string("SELECT ") + kShareColumns +
                         " FROM vault_item_shares s WHERE s.item_id = ? AND s.shared_with = ?"
                         " AND s.recipient_profile_id = ?");
  row.bind_all(item_id, shared_with, recipient_profile_id);
  row.step();
  return read_share(row);
}

std::vector<ItemShare> ShareStore::for_item(const std::string& item_id) {
  // The id settles the order of shares made in the same millisecond.
  auto rows = db_.prepare(std::string("SELECT ") + kShareColumns +
                          " FROM vault_item_shares s WHERE s.item_id = ? ORDER BY s.created_at, s.id");
  rows.bind(1, item_id);
  std::vector<ItemShare> out;
  while (rows.step()) out.push_back(read_share(rows));
  return out;
}

std::optional<ItemShare> ShareStore::find_for_item(const std::string& item_id, const std::string& share_id) {
  auto row = db_.prepare(std::string("SELECT ") + kShareColumns +
                         " FROM vault_item_shares s WHERE s.item_id = ? AND s.id = ?");
  row.bind_all(item_id, share_id);
  if (!row.step()) return std::nullopt;
  return read_share(row);
}

void ShareStore::remove(const std::string& share_id) {
  // Deletes by share id alone, so the caller must first tie the share to an item it may manage, as
  // the route does with find_for_item.
  db_.prepare("DELETE FROM vault_item_shares WHERE id = ?").bind(1, share_id).run();
}

std::vector<ReceivedShare> ShareStore::received(const Owner& recipient) {
  auto rows = db_.prepare(std::string(kReceivedSelect) + " ORDER BY s.created_at DESC, s.id DESC");
  rows.bind_all(recipient.user_id, recipient.profile_id);
  std::vector<ReceivedShare> out;
  while (rows.step()) out.push_back(read_received(rows));
  return out;
}

std::optional<ReceivedShare> ShareStore::find_received(const Owner& recipient, const std::string& share_id) {
  // Extending the same WHERE clause means a share can be opened under exactly the conditions that
  // list it in received.
  auto row = db_.prepare(std::string(kReceivedSelect) + " AND s.id = ?3");
  row.bind_all(recipient.user_id, recipient.profile_id, share_id);
  if (!row.step()) return std::nullopt;
  return read_received(row);
}

}  // namespace velto::vault
