/*
 * Turns the empty result of an owner-scoped lookup into a thrown 404, so a route handler can use
 * the returned record without testing it; the record is a copy, and changing it does not change
 * the store.
 */
#include "vault/owned_records.h"

#include "http/http_error.h"

namespace velto::vault {

VaultItem require_item(Vault& vault, const Owner& owner, const std::string& id) {
  auto item = vault.items.find(owner, id);
  if (!item) throw http::not_found("This item was not found in your vault.");
  return *item;
}

Folder require_folder(Vault& vault, const Owner& owner, const std::string& id) {
  auto folder = vault.folders.find(owner, id);
  if (!folder) throw http::not_found("This folder was not found.");
  return *folder;
}

UploadSession require_session(Vault& vault, const Owner& owner, const std::string& id) {
  auto session = vault.sessions.find(owner, id);
  if (!session) throw http::not_found("This upload was not found. Start it again.");
  return *session;
}

}  // namespace velto::vault
