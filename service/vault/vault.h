#pragma once
// Everything the Vault routes work with: its options, the content files, the stores, the
// finalize guard and the background indexer and session sweep. Built once by ServiceApp.

#include <glib.h>

#include <filesystem>

#include "crypto/secret_box.h"
#include "storage/database.h"
#include "vault/context_jobs.h"
#include "vault/filing_preferences.h"
#include "vault/finalize_guard.h"
#include "vault/folder_store.h"
#include "vault/grant_store.h"
#include "vault/indexer.h"
#include "vault/item_payloads.h"
#include "vault/item_store.h"
#include "vault/share_store.h"
#include "vault/upload_chunks.h"
#include "vault/upload_sessions.h"
#include "vault/vault_options.h"

namespace velto::vault {

class Vault {
 public:
  Vault(storage::Database& db, const std::filesystem::path& data_dir, const crypto::SecretBox& box,
        const VaultOptions& options);
  ~Vault();
  Vault(const Vault&) = delete;
  Vault& operator=(const Vault&) = delete;

  // Removes expired upload sessions with their chunks (not one being finalized).
  void sweep_expired_sessions();

  const VaultOptions& options;
  ItemPayloads payloads;
  UploadChunks chunks;
  ItemStore items;
  UploadSessions sessions;
  FolderStore folders;
  ShareStore shares;
  GrantStore grants;
  ContextJobs context_jobs;
  FilingPreferences filing;
  FinalizeGuard finalizing;
  Indexer indexer;

 private:
  guint sweep_timer_ = 0;
};

}  // namespace velto::vault
