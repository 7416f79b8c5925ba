#pragma once
// The Vault's limits and timings: set by flags, reported by /health (the client's upload
// queue reads the limits before it accepts a file) and enforced by the upload routes.

#include <cstdint>
#include <optional>
#include <string>

namespace velto::vault {

struct VaultOptions {
  std::int64_t max_file_bytes = 100LL * 1024 * 1024;
  int max_batch_files = 10;
  // The largest chunk a session may use; also the chunk routes' body cap.
  std::int64_t chunk_size = 1024 * 1024;
  // An upload session untouched this long is removed with its chunks.
  std::int64_t session_ttl_seconds = 24 * 60 * 60;
  // How often the indexer takes the next step of the pending context jobs.
  int index_interval_ms = 500;
  // --dev only: a finalize holds its session this long before assembling, so tests can
  // meet the "in progress" answer without racing a real assembly.
  int finalize_delay_ms = 0;
};

// The smallest chunk a session may ask for, so a file never needs millions of chunk files.
inline constexpr std::int64_t kMinChunkSize = 64 * 1024;

bool is_vault_flag(const std::string& flag);
// Applies one flag; the reason it was refused, or nothing.
std::optional<std::string> apply_vault_flag(const std::string& flag, const std::string& value, VaultOptions& options);

extern const char* const kVaultFlagsUsage;

}  // namespace velto::vault
