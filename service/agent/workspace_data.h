#pragma once
// The user's own data the local agent's tools work on: notes it saves for the user (its own
// table) and, searched alongside them, the files and notes of the profile's Vault, whatever
// route saved them.

#include <cstdint>
#include <string>
#include <vector>

#include "storage/database.h"
#include "vault/vault.h"

namespace velto::agent {

struct FoundItem {
  std::string id;
  std::string name;
  std::string kind;  // "note" for the agent's notes, else the Vault item's kind
  std::string text;  // what a note or text file says (at most its start); empty for other files
  std::int64_t changed_at = 0;
};

class WorkspaceData {
 public:
  WorkspaceData(storage::Database& db, vault::Vault& vault) : db_(db), vault_(vault) {}

  std::string save_note(const std::string& profile_id, const std::string& title, const std::string& text);
  // A file the agent made, saved to the owner's Vault like an uploaded one; its new item.
  vault::VaultItem save_file(const vault::Owner& owner, const std::string& name, const std::string& content_type,
                             const std::string& bytes);
  // New content for the owner's latest file of that name, which keeps its id (a new revision
  // of the same item); a new item when there is none.
  vault::VaultItem revise_file(const vault::Owner& owner, const std::string& name, const std::string& content_type,
                               const std::string& bytes);
  // The owner's notes and files that mention any of `words` (any case) in their name or text:
  // those mentioning the most words first, then the newest. With no words, everything, newest
  // first. At most `limit`; credentials and secrets are never among them.
  std::vector<FoundItem> search(const vault::Owner& owner, const std::vector<std::string>& words, int limit);

 private:
  std::string text_of(const vault::VaultItem& item) const;

  storage::Database& db_;
  vault::Vault& vault_;
};

}  // namespace velto::agent
