/*
 * Turns command-line flags into VaultOptions. One table holds each flag's name and inclusive
 * range, and both the name check and the parser look flags up there. A value is written to the
 * options only after it has passed as a whole number within its range, so a refused flag leaves
 * them unchanged.
 */
#include "vault/vault_options.h"

#include <charconv>

namespace velto::vault {

namespace {

struct Flag {
  const char* name;
  std::int64_t min;
  std::int64_t max;
};

// The upper limits of the flags stored as int (1000 and 60000) keep the narrowing casts in
// apply_vault_flag lossless.
constexpr Flag kFlags[] = {
    {"--max-file-bytes", 1, 64LL * 1024 * 1024 * 1024},
    {"--max-batch-files", 1, 1000},
    {"--chunk-bytes", kMinChunkSize, 64LL * 1024 * 1024},
    {"--upload-session-ttl-seconds", 1, 30LL * 24 * 60 * 60},
    {"--index-interval-ms", 10, 60000},
    {"--finalize-delay-ms", 0, 60000},
};

const Flag* find_flag(const std::string& name) {
  for (const Flag& flag : kFlags)
    if (name == flag.name) return &flag;
  return nullptr;
}

}  // namespace

const char* const kVaultFlagsUsage =
    "Vault limits:\n"
    "  --max-file-bytes N                 largest file an upload accepts (104857600)\n"
    "  --max-batch-files N                most files in one batch of upload sessions (10)\n"
    "  --chunk-bytes N                    largest upload chunk, at least 65536 (1048576)\n"
    "  --upload-session-ttl-seconds N     an untouched upload session expires (86400)\n"
    "  --index-interval-ms N              step of the background indexer (500)\n"
    "  --finalize-delay-ms N              with --dev only: hold each finalize this long (0)\n";

bool is_vault_flag(const std::string& flag) { return find_flag(flag) != nullptr; }

std::optional<std::string> apply_vault_flag(const std::string& name, const std::string& value, VaultOptions& options) {
  const Flag* flag = find_flag(name);
  if (!flag) return "Unknown option " + name + ".";
  std::int64_t number = 0;
  // The number must use up the whole text: an empty value, "10x", " 10" and "+10" are refused. A
  // number too large for 64 bits sets the error as well.
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < flag->min || number > flag->max)
    return name + " must be a whole number from " + std::to_string(flag->min) + " to " + std::to_string(flag->max) + ".";
  const std::string n = name;
  // The last branch takes whatever the others did not name, which is --finalize-delay-ms as long
  // as the table holds just these flags. A flag added to the table needs its own branch here, or
  // its value would end up as the finalize delay.
  if (n == "--max-file-bytes") options.max_file_bytes = number;
  else if (n == "--max-batch-files") options.max_batch_files = static_cast<int>(number);
  else if (n == "--chunk-bytes") options.chunk_size = number;
  else if (n == "--upload-session-ttl-seconds") options.session_ttl_seconds = number;
  else if (n == "--index-interval-ms") options.index_interval_ms = static_cast<int>(number);
  else options.finalize_delay_ms = static_cast<int>(number);
  return std::nullopt;
}

}  // namespace velto::vault
