/*
 * Turns a file or a Vault item into a signed download address. publish stores the bytes first and
 * then signs a link to the new row; for Vault items, find_vault_file picks an item and vault_link
 * signs its id. Both kinds of link use the same base address and lifetime.
 */
#include "agent/deliverables.h"

#include "storage/timestamps.h"

namespace velto::agent {

Deliverables::Deliverables(storage::Database& db, vault::Vault& vault, const crypto::SigningKey& service_key,
                           std::string agent_base_url, long long link_lifetime_seconds)
    : store_(db),
      tokens_(service_key),
      vault_(vault),
      base_url_(std::move(agent_base_url)),
      lifetime_seconds_(link_lifetime_seconds) {}

std::string Deliverables::publish(const LinkOwner& owner, const std::string& file_name,
                                  const std::string& content_type, const std::string& bytes) {
  // Storing comes first because the token names the id that the store assigns.
  const Deliverable file = store_.add(owner.user_id, owner.profile_id, file_name, content_type, bytes);
  // The clock is in milliseconds and token times are in seconds, hence the division.
  const std::string token = tokens_.issue({LinkTarget::kDeliverable, owner.user_id, owner.profile_id, file.id},
                                          storage::now_ms() / 1000, lifetime_seconds_);
  return base_url_ + "/api/agent/deliverables/download?token=" + token;
}

std::optional<vault::VaultItem> Deliverables::find_vault_file(const LinkOwner& owner, const std::string& query) {
  vault::ItemListQuery search;
  search.search = query;
  search.per_page = 1;  // newest first by default
  vault::ItemPage page = vault_.items.list(vault::Owner{owner.user_id, owner.profile_id}, search);
  if (page.items.empty()) return std::nullopt;
  return page.items.front();
}

// The item is not looked up here; the download route finds it under the owner and turns away
// secret kinds when the link is opened.
std::string Deliverables::vault_link(const LinkOwner& owner, const std::string& item_id) {
  const std::string token = tokens_.issue({LinkTarget::kVaultItem, owner.user_id, owner.profile_id, item_id},
                                          storage::now_ms() / 1000, lifetime_seconds_);
  return base_url_ + "/api/agent/deliverables/vault-download?token=" + token;
}

}  // namespace velto::agent
