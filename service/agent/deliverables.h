#pragma once
// Download links the agent writes into its replies: files it made (kept in the deliverable
// store) and items already in the user's Vault. Each link carries a token bound to the user
// and profile that expires after the configured lifetime.

#include <optional>
#include <string>

#include "agent/deliverable_store.h"
#include "agent/deliverable_tokens.h"
#include "http/request.h"
#include "vault/vault.h"

namespace velto::agent {

using LinkOwner = http::AccessClaims;

class Deliverables {
 public:
  Deliverables(storage::Database& db, vault::Vault& vault, const crypto::SigningKey& service_key,
               std::string agent_base_url, long long link_lifetime_seconds);

  // Stores the file and returns the address that downloads it.
  std::string publish(const LinkOwner& owner, const std::string& file_name, const std::string& content_type,
                      const std::string& bytes);
  // The newest file or note of the owner whose name contains `query` (any case); credentials
  // and secrets are never linked.
  std::optional<vault::VaultItem> find_vault_file(const LinkOwner& owner, const std::string& query);
  std::string vault_link(const LinkOwner& owner, const std::string& item_id);

  DeliverableStore& store() { return store_; }
  vault::Vault& vault() { return vault_; }
  const DeliverableTokens& tokens() const { return tokens_; }
  long long lifetime_seconds() const { return lifetime_seconds_; }

 private:
  DeliverableStore store_;
  DeliverableTokens tokens_;
  vault::Vault& vault_;
  std::string base_url_;
  long long lifetime_seconds_;
};

}  // namespace velto::agent
