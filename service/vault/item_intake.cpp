/*
 * Carries an item through its changes by updating the content file, the database row, the labels
 * and the job queues in a set order. A new item gets its id and content first, then labels, its
 * row and the follow-up jobs. Computed fields are written back into the caller's item, so it can
 * be returned without reading the row again.
 */
#include "vault/item_intake.h"

#include "crypto/sha256.h"
#include "crypto/ulid.h"
#include "storage/timestamps.h"
#include "vault/labelling.h"

namespace velto::vault {

namespace {

void apply_labels(VaultItem& item) {
  Labels labels = label_item(item.kind, item.name, item.content_type);
  item.tags = labels.tags;
  item.category = labels.category;
}

}  // namespace

void store_new_item(Vault& vault, VaultItem& item, std::string_view bytes) {
  item.id = crypto::new_ulid(storage::now_ms());
  item.size_bytes = static_cast<std::int64_t>(bytes.size());
  item.sha256 = crypto::sha256_hex(bytes);
  item.created_at = item.updated_at = storage::now_ms();
  // The content goes in before the row, so if this throws, no row is left pointing at a missing
  // file.
  vault.payloads.write(item.id, bytes, is_secret_kind(item.kind));
  take_in_new_item(vault, item);
}

void replace_content(Vault& vault, VaultItem& item, std::string_view bytes) {
  vault.payloads.write(item.id, bytes, is_secret_kind(item.kind));
  item.size_bytes = static_cast<std::int64_t>(bytes.size());
  item.sha256 = crypto::sha256_hex(bytes);
  item.updated_at = storage::now_ms();
  // Tags and category are not part of this update; a rename also has to go through relabel_item.
  vault.items.save_details(item);
  if (!is_secret_kind(item.kind)) vault.context_jobs.queue(item.id);
}

void take_in_new_item(Vault& vault, VaultItem& item) {
  apply_labels(item);
  vault.items.insert(item);
  // Queued after the insert, so the job refers to an item that has its row.
  if (!is_secret_kind(item.kind)) vault.context_jobs.queue(item.id);
  propagate_to_dynamic_grants(vault, item);
}

void relabel_item(Vault& vault, VaultItem& item) {
  apply_labels(item);
  vault.items.set_labels(item.id, item.tags, item.category);
  propagate_to_dynamic_grants(vault, item);
}

void propagate_to_dynamic_grants(Vault& vault, const VaultItem& item) {
  const Owner owner{item.user_id, item.profile_id};
  for (const Grant& grant : vault.grants.dynamic_grants(owner))
    if (scope_matches(grant.scope, item) && !vault.grants.has_item(grant.id, item.id))
      vault.grants.queue_propagation(grant.id, item.id);
}

void remove_item(Vault& vault, const VaultItem& item) {
  // The row goes first: if that throws, the content is still there for it.
  vault.items.remove(item.id);
  vault.payloads.remove(item.id);
}

}  // namespace velto::vault
