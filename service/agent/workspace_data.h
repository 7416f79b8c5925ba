#pragma once
// The user's own data the local agent's tools work on: notes it saves for the user (its own
// table) and, searched alongside them, the profile's Vault items.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"

namespace velto::agent {

struct FoundItem {
  std::string id;
  std::string name;
  std::string kind;     // "note" for the agent's notes, else the Vault item's kind
  std::string excerpt;  // the start of a note's text; empty for Vault items
};

class WorkspaceData {
 public:
  explicit WorkspaceData(storage::Database& db) : db_(db) {}

  std::string save_note(const std::string& profile_id, const std::string& title, const std::string& text);
  // Notes whose title or text, and Vault items whose name, contain every word of `query`
  // (case-insensitive); newest first, at most `limit`.
  std::vector<FoundItem> search(const std::string& profile_id, const std::string& query, int limit);
  std::optional<FoundItem> read_note(const std::string& profile_id, const std::string& id);

 private:
  bool has_vault_items();

  storage::Database& db_;
};

}  // namespace velto::agent
