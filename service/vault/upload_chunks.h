#pragma once
// The chunks of upload sessions as files, <data>/vault/uploads/<session id>/<index>. A chunk
// is written whole to a temporary file and renamed, so a chunk file that exists is complete:
// the list of received chunks is read from the folder and survives any restart.

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velto::vault {

struct AssembledFile {
  std::int64_t size = 0;
  std::string sha256_hex;
};

class UploadChunks {
 public:
  explicit UploadChunks(const std::filesystem::path& data_dir);

  void write(const std::string& session_id, std::int64_t index, std::string_view bytes) const;
  // Indexes below `total` whose chunk is stored, ascending.
  std::vector<std::int64_t> received(const std::string& session_id, std::int64_t total) const;
  void remove_all(const std::string& session_id) const;
  // Writes chunks 0..total-1 in order to `target`, hashing as it goes with a small buffer,
  // so memory stays flat whatever the file size. Throws when a chunk cannot be read.
  AssembledFile assemble(const std::string& session_id, std::int64_t total, const std::filesystem::path& target) const;
  // Removes chunk folders of sessions that no longer exist.
  void remove_orphans(const std::set<std::string>& live_sessions) const;

 private:
  std::filesystem::path folder_of(const std::string& session_id) const;
  std::filesystem::path dir_;
};

}  // namespace velto::vault
