#pragma once
// Item contents as files under <data>/vault/items, named by item id only (ids are ULIDs the
// service made, never text from a request). Every write goes to a temporary file first and
// is renamed into place, so a reader or a crash never meets half a file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "crypto/secret_box.h"

namespace velto::vault {

class ItemPayloads {
 public:
  // Credentials and secrets are sealed with `box` before they touch the disk.
  ItemPayloads(const std::filesystem::path& data_dir, const crypto::SecretBox& box);

  std::filesystem::path path_of(const std::string& item_id) const;
  // Where an upload assembles a file before it is verified; `commit` moves it into place.
  std::filesystem::path staging_path_of(const std::string& item_id) const;
  void commit(const std::string& item_id) const;

  void write(const std::string& item_id, std::string_view bytes, bool sealed) const;
  // The whole content (unsealed when `sealed`); nothing when the file is missing, altered
  // or larger than `max_bytes`.
  std::optional<std::string> read(const std::string& item_id, bool sealed, std::int64_t max_bytes) const;
  void remove(const std::string& item_id) const;
  // Staging files left by a finalize that was cut short.
  void remove_leftovers() const;

 private:
  std::filesystem::path dir_;
  const crypto::SecretBox& box_;
};

// Writes `bytes` to `target` through a temporary file beside it and a rename.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace velto::vault
