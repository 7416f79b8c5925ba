/*
 * Builds the JSON a recipient gets for one item, starting from an empty payload and filling it in
 * only when the content is small enough and can be read.
 */
#include "vault/shared_item.h"

#include "vault/payload_bytes.h"

namespace velto::vault {

nlohmann::json shared_item_json(Vault& vault, const VaultItem& item) {
  nlohmann::json out = {{"id", item.id},
                        {"name", item.name},
                        {"kind", item.kind},
                        {"category", item.category ? nlohmann::json(*item.category) : nlohmann::json(nullptr)},
                        {"content_type", item.content_type},
                        {"size_bytes", item.size_bytes},
                        {"payload", ""},
                        {"payload_omitted", false}};
  // The recorded size decides before any content is read; exactly 16 MiB still passes.
  if (item.size_bytes > kMaxSharedPayloadBytes) {
    out["payload_omitted"] = true;
    return out;
  }
  if (auto bytes = vault.payloads.read(item.id, is_secret_kind(item.kind), kMaxSharedPayloadBytes))
    out["payload"] = base64_of(*bytes);
  return out;
}

}  // namespace velto::vault
