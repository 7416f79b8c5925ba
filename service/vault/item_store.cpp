/*
 * Translates between vault_items rows and VaultItem, with tags and metadata stored as JSON text.
 * Full reads share one column list and one row reader. Changes are split by concern: details,
 * labels and folder each have an update that touches only their own columns, so saving one does
 * not overwrite another with an old copy. Updates and deletes go by id alone, so the caller must
 * have established ownership first, for instance through find.
 */
#include "vault/item_store.h"

#include "storage/like_pattern.h"

#include <set>

#include "storage/timestamps.h"

namespace velto::vault {

namespace {

// The order is a contract: read_item fetches by position and insert binds its fifteen values in
// this sequence. A new column has to be added in all three places, best at the end so that the
// existing positions stay valid.
constexpr const char* kColumns =
    "id, user_id, profile_id, name, kind, tags, category, folder_id, placed_by_hand, metadata, content_type, "
    "size_bytes, sha256, created_at, updated_at";

VaultItem read_item(const storage::Statement& row) {
  VaultItem item;
  item.id = row.text(0);
  item.user_id = row.text(1);
  item.profile_id = row.text(2);
  item.name = row.text(3);
  item.kind = row.text(4);
  // Parsing with exceptions off turns damaged text into a value that is not an array, so the item
  // still loads, just without tags. Entries that are not strings are skipped.
  auto tags = nlohmann::json::parse(row.text(5), nullptr, false);
  if (tags.is_array())
    for (const auto& tag : tags)
      if (tag.is_string()) item.tags.push_back(tag.get<std::string>());
  item.category = row.optional_text(6);
  item.folder_id = row.optional_text(7);
  item.placed_by_hand = row.integer(8) != 0;
  item.metadata = nlohmann::json::parse(row.text(9), nullptr, false);
  // Damaged or non-object metadata becomes an empty object, so callers can look up keys without
  // checking the type first.
  if (!item.metadata.is_object()) item.metadata = nlohmann::json::object();
  item.content_type = row.text(10);
  item.size_bytes = row.integer(11);
  item.sha256 = row.text(12);
  item.created_at = row.integer(13);
  item.updated_at = row.integer(14);
  return item;
}

}  // namespace

// The comparison is exact and case-sensitive: "note" is a kind, "Note" is not.
bool is_item_kind(const std::string& kind) {
  return kind == "file" || kind == "note" || kind == "credential" || kind == "secret";
}

bool is_secret_kind(const std::string& kind) { return kind == "credential" || kind == "secret"; }

// The owner ids, the hash and placed_by_hand are left out of the record. A missing category or
// folder is sent as null, so the keys are present either way.
nlohmann::json item_json(const VaultItem& item) {
  return {{"id", item.id},
          {"name", item.name},
          {"kind", item.kind},
          {"tags", item.tags},
          {"category", item.category ? nlohmann::json(*item.category) : nlohmann::json(nullptr)},
          {"folder_id", item.folder_id ? nlohmann::json(*item.folder_id) : nlohmann::json(nullptr)},
          {"metadata", item.metadata},
          {"content_type", item.content_type},
          {"size_bytes", item.size_bytes},
          {"created_at", storage::iso8601(item.created_at)},
          {"updated_at", storage::iso8601(item.updated_at)}};
}

void ItemStore::insert(const VaultItem& item) {
  // When the row is ignored, the caller gets no sign of it.
  db_.prepare(std::string("INSERT OR IGNORE INTO vault_items (") + kColumns +
              ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind_all(item.id, item.user_id, item.profile_id, item.name, item.kind, nlohmann::json(item.tags).dump(),
                item.category, item.folder_id, std::int64_t{item.placed_by_hand ? 1 : 0}, item.metadata.dump(),
                item.content_type, item.size_bytes, item.sha256, item.created_at, item.updated_at)
      .run();
}

// Another owner's item gives the same empty result as an id that does not exist.
std::optional<VaultItem> ItemStore::find(const Owner& owner, const std::string& id) {
  auto statement = db_.prepare(std::string("SELECT ") + kColumns +
                               " FROM vault_items WHERE id = ? AND user_id = ? AND profile_id = ?");
  statement.bind_all(id, owner.user_id, owner.profile_id);
  if (!statement.step()) return std::nullopt;
  return read_item(statement);
}

std::optional<VaultItem> ItemStore::find_any(const std::string& id) {
  auto statement = db_.prepare(std::string("SELECT ") + kColumns + " FROM vault_items WHERE id = ?");
  statement.bind(1, id);
  if (!statement.step()) return std::nullopt;
  return read_item(statement);
}

ItemPage ItemStore::list(const Owner& owner, const ItemListQuery& query) {
  // Only the column and direction are put into the SQL text, and both come from fixed
  // choices; every value is bound.
  static const std::set<std::string> kSortable = {"updated_at", "created_at", "name"};
  // An unknown column falls back to updated_at, which keeps caller text out of the SQL even if a
  // caller skipped its own check.
  const std::string column = kSortable.count(query.sort_column) ? query.sort_column : "updated_at";
  // The id breaks ties, so items with equal times or names keep a fixed order and do not move
  // between pages. Sorting by name, descending, gives "name COLLATE NOCASE DESC, id DESC".
  const std::string order_by = (column == "name" ? "name COLLATE NOCASE" : column) +
                               (query.descending ? " DESC" : " ASC") + ", id" + (query.descending ? " DESC" : " ASC");
  // Numbered parameters let the count and the page query share this text and the same first five
  // values, so the total and the rows are filtered alike. An empty search switches the name test
  // off through ?4.
  const std::string where =
      " FROM vault_items WHERE user_id = ?1 AND profile_id = ?2"
      " AND (?3 = 1 OR kind NOT IN ('credential', 'secret'))"
      " AND (?4 = '' OR name LIKE ?5 ESCAPE '\\')";
  const std::int64_t include = query.include_credentials ? 1 : 0;
  const std::string pattern = storage::contains_pattern(query.search);

  ItemPage page;
  // Counts all matches, not just those on the requested page.
  auto count = db_.prepare("SELECT COUNT(*)" + where);
  count.bind_all(owner.user_id, owner.profile_id, include, query.search, pattern);
  count.step();
  page.total = count.integer(0);

  auto rows = db_.prepare(std::string("SELECT ") + kColumns + where + " ORDER BY " + order_by + " LIMIT ?6 OFFSET ?7");
  // Pages count from 1: page 3 with 50 per page skips (3 - 1) * 50 = 100 rows.
  rows.bind_all(owner.user_id, owner.profile_id, include, query.search, pattern, query.per_page,
                (query.page - 1) * query.per_page);
  while (rows.step()) page.items.push_back(read_item(rows));
  return page;
}

// Oldest first, with the id settling equal times. There is no limit, so the owner's whole set is
// held in memory.
std::vector<VaultItem> ItemStore::readable_items(const Owner& owner) {
  auto rows = db_.prepare(std::string("SELECT ") + kColumns +
                          " FROM vault_items WHERE user_id = ? AND profile_id = ? AND kind IN ('file', 'note')"
                          " ORDER BY created_at, id");
  rows.bind_all(owner.user_id, owner.profile_id);
  std::vector<VaultItem> out;
  while (rows.step()) out.push_back(read_item(rows));
  return out;
}

// Looks only at items directly in the given folders; for a whole tree the caller must list the
// subfolders too. A folder named twice yields its ids twice.
std::vector<std::string> ItemStore::ids_in_folders(const Owner& owner, const std::vector<std::string>& folder_ids) {
  std::vector<std::string> out;
  for (const std::string& folder : folder_ids) {
    auto rows = db_.prepare("SELECT id FROM vault_items WHERE user_id = ? AND profile_id = ? AND folder_id = ?");
    rows.bind_all(owner.user_id, owner.profile_id, folder);
    while (rows.step()) out.push_back(rows.text(0));
  }
  return out;
}

// The time is taken from the item, so the caller sets updated_at beforehand. An id without a row
// changes nothing and raises no error.
void ItemStore::save_details(const VaultItem& item) {
  db_.prepare(
         "UPDATE vault_items SET name = ?, metadata = ?, content_type = ?, size_bytes = ?, sha256 = ?, updated_at = ?"
         " WHERE id = ?")
      .bind_all(item.name, item.metadata.dump(), item.content_type, item.size_bytes, item.sha256, item.updated_at,
                item.id)
      .run();
}

// Leaves updated_at alone, so new labels by themselves do not move an item in a list sorted by
// change time.
void ItemStore::set_labels(const std::string& id, const std::vector<std::string>& tags,
                           const std::optional<std::string>& category) {
  db_.prepare("UPDATE vault_items SET tags = ?, category = ? WHERE id = ?")
      .bind_all(nlohmann::json(tags).dump(), category, id)
      .run();
}

// Takes the current time itself, unlike save_details, so a VaultItem the caller already holds
// keeps the older updated_at.
void ItemStore::set_folder(const std::string& id, const std::optional<std::string>& folder_id, bool placed_by_hand) {
  db_.prepare("UPDATE vault_items SET folder_id = ?, placed_by_hand = ?, updated_at = ? WHERE id = ?")
      .bind_all(folder_id, std::int64_t{placed_by_hand ? 1 : 0}, storage::now_ms(), id)
      .run();
}

void ItemStore::remove(const std::string& id) { db_.prepare("DELETE FROM vault_items WHERE id = ?").bind(1, id).run(); }

}  // namespace velto::vault
