/*
 * Stores folders in vault_folders, one row per folder with a link to its parent, and turns rows
 * back into Folder values through one shared reader. Creating and moving both ask the same query
 * for the slot after the last sibling before they write. Lookup and listing filter by user and
 * profile together.
 */
#include "vault/folder_store.h"

#include "crypto/ulid.h"
#include "storage/timestamps.h"

namespace velto::vault {

namespace {

// Reads columns by index, so a SELECT passed here must list id, name, parent_id, position and
// created_at in that order.
Folder read_folder(const storage::Statement& row) {
  return Folder{row.text(0), row.text(1), row.optional_text(2), row.integer(3), row.integer(4)};
}

}  // namespace

nlohmann::json folder_json(const Folder& folder) {
  return {{"id", folder.id},
          {"name", folder.name},
          {"parent_id", folder.parent_id ? nlohmann::json(*folder.parent_id) : nlohmann::json(nullptr)},
          {"position", folder.position},
          {"created_at", storage::iso8601(folder.created_at)}};
}

// Takes one more than the highest sibling position: 0, 1 and 4 give 5, so gaps are not filled, and
// no siblings give -1 + 1 = 0. IS, unlike =, also matches a null parent, which is how top-level
// folders are counted.
std::int64_t FolderStore::next_position(const Owner& owner, const std::optional<std::string>& parent_id) {
  auto row = db_.prepare(
      "SELECT COALESCE(MAX(position), -1) + 1 FROM vault_folders WHERE user_id = ? AND profile_id = ?"
      " AND parent_id IS ?");
  row.bind_all(owner.user_id, owner.profile_id, parent_id);
  row.step();
  return row.integer(0);
}

Folder FolderStore::create(const Owner& owner, const std::string& name, const std::optional<std::string>& parent_id) {
  const std::int64_t now = storage::now_ms();
  Folder folder{crypto::new_ulid(now), name, parent_id, next_position(owner, parent_id), now};
  db_.prepare(
         "INSERT INTO vault_folders (id, user_id, profile_id, name, parent_id, position, created_at)"
         " VALUES (?, ?, ?, ?, ?, ?, ?)")
      .bind_all(folder.id, owner.user_id, owner.profile_id, folder.name, folder.parent_id, folder.position,
                folder.created_at)
      .run();
  return folder;
}

std::optional<Folder> FolderStore::find(const Owner& owner, const std::string& id) {
  auto row = db_.prepare(
      "SELECT id, name, parent_id, position, created_at FROM vault_folders WHERE id = ? AND user_id = ?"
      " AND profile_id = ?");
  row.bind_all(id, owner.user_id, owner.profile_id);
  if (!row.step()) return std::nullopt;
  return read_folder(row);
}

FolderPage FolderStore::list(const Owner& owner, const std::string& sort_column, bool descending, std::int64_t page,
                             std::int64_t per_page) {
  // The ORDER BY text comes from fixed choices only.
  const std::string column = sort_column == "name" ? "name COLLATE NOCASE" : sort_column == "created_at" ? "created_at" : "position";
  // Applies to the chosen column only. Name and id always break ties in ascending order, which
  // keeps pages stable; ties are normal for position, because it restarts at 0 under each parent.
  const std::string direction = descending ? " DESC" : " ASC";
  FolderPage out;
  auto count = db_.prepare("SELECT COUNT(*) FROM vault_folders WHERE user_id = ? AND profile_id = ?");
  count.bind_all(owner.user_id, owner.profile_id);
  count.step();
  out.total = count.integer(0);
  auto rows = db_.prepare("SELECT id, name, parent_id, position, created_at FROM vault_folders"
                          " WHERE user_id = ? AND profile_id = ? ORDER BY " +
                          column + direction + ", name COLLATE NOCASE, id LIMIT ? OFFSET ?");
  // Pages count from 1: page 3 with 20 per page skips 40 rows.
  rows.bind_all(owner.user_id, owner.profile_id, per_page, (page - 1) * per_page);
  while (rows.step()) out.folders.push_back(read_folder(rows));
  return out;
}

void FolderStore::rename(const std::string& id, const std::string& name) {
  db_.prepare("UPDATE vault_folders SET name = ? WHERE id = ?").bind_all(name, id).run();
}

// The folder's own row still counts when it already sits under this parent: moving the first of 0,
// 1, 2 there again gives it 3.
void FolderStore::move(const Owner& owner, const std::string& id, const std::optional<std::string>& parent_id) {
  const std::int64_t position = next_position(owner, parent_id);
  db_.prepare("UPDATE vault_folders SET parent_id = ?, position = ? WHERE id = ?").bind_all(parent_id, position, id).run();
}

// The query leaves the starting folder out and the vector begins with it instead, which fixes it
// in first place; the order of the rest is not specified.
std::vector<std::string> FolderStore::subtree(const std::string& id) {
  // UNION (not UNION ALL) ends even if the tree were ever damaged into a cycle.
  auto rows = db_.prepare(
      "WITH RECURSIVE below(id) AS (SELECT ?1 UNION"
      " SELECT f.id FROM vault_folders f JOIN below ON f.parent_id = below.id)"
      " SELECT id FROM below WHERE id <> ?1");
  rows.bind(1, id);
  std::vector<std::string> out{id};
  while (rows.step()) out.push_back(rows.text(0));
  return out;
}

// Call subtree before this if the ids below are needed, since the links that lead to them are gone
// afterwards.
void FolderStore::remove(const std::string& id) { db_.prepare("DELETE FROM vault_folders WHERE id = ?").bind(1, id).run(); }

}  // namespace velto::vault
