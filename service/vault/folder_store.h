#pragma once
// User folders: a tree per profile, siblings ordered by `position`.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"
#include "vault/owner.h"

namespace velto::vault {

struct Folder {
  std::string id;
  std::string name;
  std::optional<std::string> parent_id;
  std::int64_t position = 0;
  std::int64_t created_at = 0;
};

nlohmann::json folder_json(const Folder& folder);

struct FolderPage {
  std::vector<Folder> folders;
  std::int64_t total = 0;
};

class FolderStore {
 public:
  explicit FolderStore(storage::Database& db) : db_(db) {}

  // Placed after its last sibling.
  Folder create(const Owner& owner, const std::string& name, const std::optional<std::string>& parent_id);
  std::optional<Folder> find(const Owner& owner, const std::string& id);
  // `sort_column` is "position", "name" or "created_at".
  FolderPage list(const Owner& owner, const std::string& sort_column, bool descending, std::int64_t page,
                  std::int64_t per_page);
  void rename(const std::string& id, const std::string& name);
  // Moves under `parent_id` (null: the top level), after the new siblings.
  void move(const Owner& owner, const std::string& id, const std::optional<std::string>& parent_id);
  // The folder and everything below it, the folder first.
  std::vector<std::string> subtree(const std::string& id);
  // Deletes the folder; its descendants go with it (the parent link cascades).
  void remove(const std::string& id);

 private:
  std::int64_t next_position(const Owner& owner, const std::optional<std::string>& parent_id);
  storage::Database& db_;
};

}  // namespace velto::vault
