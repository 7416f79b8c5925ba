#pragma once
// Lookups that answer 404 when the record is not the caller's: an id of another user or
// profile reads exactly like an id that never existed, so ids reveal nothing.

#include <string>

#include "vault/vault.h"

namespace velto::vault {

VaultItem require_item(Vault& vault, const Owner& owner, const std::string& id);
Folder require_folder(Vault& vault, const Owner& owner, const std::string& id);
UploadSession require_session(Vault& vault, const Owner& owner, const std::string& id);

}  // namespace velto::vault
