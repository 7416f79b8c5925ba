/*
 * Keeps each item's bytes in one file named by its id, with suffixed neighbours while content is
 * on its way in. Bytes arrive either through write, which passes through a ".tmp" file, or by
 * being assembled at the staging path and renamed by commit. Nothing here records whether a file
 * was sealed, so read must be given the same flag as write.
 */
#include "vault/item_payloads.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include "crypto/ulid.h"

namespace velto::vault {

namespace {

constexpr const char* kStagingSuffix = ".staging";

void require_id(const std::string& item_id) {
  // Ids come from the database, but a path is only ever built from a well-formed one.
  if (!crypto::is_ulid(item_id)) throw std::runtime_error("not an item id: " + item_id);
}

}  // namespace

void write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  // The temporary file sits in the target's own directory because a rename cannot cross file
  // systems.
  std::filesystem::path temporary = target;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings a failed write, such as a full disk, to light here, while the old target is
    // still untouched. The block then closes the stream before the rename.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, target);
}

ItemPayloads::ItemPayloads(const std::filesystem::path& data_dir, const crypto::SecretBox& box)
    : dir_(data_dir / "vault" / "items"), box_(box) {
  std::filesystem::create_directories(dir_);
}

std::filesystem::path ItemPayloads::path_of(const std::string& item_id) const {
  require_id(item_id);
  return dir_ / item_id;
}

std::filesystem::path ItemPayloads::staging_path_of(const std::string& item_id) const {
  require_id(item_id);
  return dir_ / (item_id + kStagingSuffix);
}

void ItemPayloads::commit(const std::string& item_id) const {
  std::filesystem::rename(staging_path_of(item_id), path_of(item_id));
}

void ItemPayloads::write(const std::string& item_id, std::string_view bytes, bool sealed) const {
  if (sealed) {
    write_file_atomically(path_of(item_id), box_.seal(bytes));
  } else {
    write_file_atomically(path_of(item_id), bytes);
  }
}

std::optional<std::string> ItemPayloads::read(const std::string& item_id, bool sealed, std::int64_t max_bytes) const {
  std::error_code ec;
  const auto path = path_of(item_id);
  const auto size = std::filesystem::file_size(path, ec);
  // A sealed file gets a wider limit, as its stored form is longer than its content: with
  // max_bytes at 1000, a plain file may have 1000 bytes on disk and a sealed one 2256.
  if (ec || static_cast<std::int64_t>(size) > (sealed ? max_bytes * 2 + 256 : max_bytes)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  if (!sealed) return bytes;
  return box_.open(bytes);
}

void ItemPayloads::remove(const std::string& item_id) const {
  // With an error code, a file that is missing or cannot be deleted does not throw; a malformed id
  // still does.
  std::error_code ec;
  std::filesystem::remove(path_of(item_id), ec);
  std::filesystem::remove(staging_path_of(item_id), ec);
}

// Must not run while an upload is being assembled or a write is under way, since it deletes their
// files too.
void ItemPayloads::remove_leftovers() const {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(kStagingSuffix) || name.ends_with(".tmp")) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace velto::vault
