#pragma once
// What happens to every new or changed item, whichever route made it: labels from the
// rules, a context job, and a propagation job for each dynamic grant it now matches.

#include <string>
#include <string_view>

#include "vault/vault.h"

namespace velto::vault {

// Gives a new item (owner, name, kind, metadata and type set) its id, content facts and
// times, writes its content (sealed for credentials and secrets) and takes it in.
void store_new_item(Vault& vault, VaultItem& item, std::string_view bytes);

// Writes new content for an existing item (sealed as its kind asks), records its content
// facts and change time, and queues it to be read again.
void replace_content(Vault& vault, VaultItem& item, std::string_view bytes);

// Labels and stores a new item (content already in place), then queues its follow-ups.
void take_in_new_item(Vault& vault, VaultItem& item);
// Re-runs the labels of an existing item and queues propagation for new grant matches.
void relabel_item(Vault& vault, VaultItem& item);
// Queues a propagation job for each dynamic grant of the owner that matches the item and
// does not have it yet.
void propagate_to_dynamic_grants(Vault& vault, const VaultItem& item);
// Removes the item row (shares, jobs and grant shares go with it) and its content.
void remove_item(Vault& vault, const VaultItem& item);

}  // namespace velto::vault
