#pragma once
// An item as a recipient reads it through a share or a grant: its record with the content
// as base-64 `payload`. Content above kMaxSharedPayloadBytes is left out (`payload` empty,
// `payload_omitted` true) so one read cannot make the service hold a huge file in memory.

#include <nlohmann/json.hpp>

#include "vault/vault.h"

namespace velto::vault {

inline constexpr std::int64_t kMaxSharedPayloadBytes = 16LL * 1024 * 1024;

nlohmann::json shared_item_json(Vault& vault, const VaultItem& item);

}  // namespace velto::vault
