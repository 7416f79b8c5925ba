#pragma once
// Vault items: one row per item with its owner (user and profile), labels, folder and the
// facts about its stored content. The content itself lives in ItemPayloads.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"
#include "vault/owner.h"

namespace velto::vault {

struct VaultItem {
  std::string id;
  std::string user_id;
  std::string profile_id;
  std::string name;
  std::string kind;  // "file", "note", "credential", "secret"
  std::vector<std::string> tags;
  std::optional<std::string> category;
  std::optional<std::string> folder_id;
  bool placed_by_hand = false;
  nlohmann::json metadata = nlohmann::json::object();
  std::string content_type;
  std::int64_t size_bytes = 0;
  std::string sha256;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

bool is_item_kind(const std::string& kind);
// Credentials and secrets: sealed at rest, never indexed, never matched by a scope.
bool is_secret_kind(const std::string& kind);

// The wire record of the /v1/vault routes.
nlohmann::json item_json(const VaultItem& item);

struct ItemListQuery {
  std::int64_t page = 1;
  std::int64_t per_page = 50;
  bool include_credentials = false;
  std::string search;      // part of the name, any case; empty = everything
  std::string sort_column = "updated_at";  // one of a fixed set, checked by the route
  bool descending = true;
};

struct ItemPage {
  std::vector<VaultItem> items;
  std::int64_t total = 0;
};

class ItemStore {
 public:
  explicit ItemStore(storage::Database& db) : db_(db) {}

  // Inserts the item; an item whose id exists already is left as it is (a finalize that
  // is repeated after a crash must not make a second one).
  void insert(const VaultItem& item);
  std::optional<VaultItem> find(const Owner& owner, const std::string& id);
  // Any owner: for reads through a share, whose access the caller checked already.
  std::optional<VaultItem> find_any(const std::string& id);
  ItemPage list(const Owner& owner, const ItemListQuery& query);
  // Files and notes of an owner (what labelling and scope matching look at).
  std::vector<VaultItem> readable_items(const Owner& owner);
  std::vector<std::string> ids_in_folders(const Owner& owner, const std::vector<std::string>& folder_ids);

  void save_details(const VaultItem& item);  // name, metadata, content facts, updated_at
  void set_labels(const std::string& id, const std::vector<std::string>& tags, const std::optional<std::string>& category);
  void set_folder(const std::string& id, const std::optional<std::string>& folder_id, bool placed_by_hand);
  void remove(const std::string& id);

 private:
  storage::Database& db_;
};

}  // namespace velto::vault
