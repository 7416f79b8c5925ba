#pragma once
// Upload sessions: what a resumable upload promised (size, chunk size, checksum, name, type)
// and where it stands. The chunks themselves are files (UploadChunks). The item id is chosen
// when the session is made, so a finalize repeated after a crash lands on the same item.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"
#include "vault/owner.h"

namespace velto::vault {

struct UploadSession {
  std::string id;
  std::string user_id;
  std::string profile_id;
  std::string item_id;
  std::string status;  // "pending", "finalized", "failed"
  std::string file_name;
  std::int64_t file_size = 0;
  std::int64_t chunk_size = 0;
  std::int64_t total_chunks = 0;
  std::string checksum_sha256;  // lower-case hex
  std::string kind;
  std::string content_type;
  nlohmann::json metadata = nlohmann::json::object();
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

// Bytes chunk `index` must hold: the chunk size, or what is left for the last one.
std::int64_t expected_chunk_bytes(const UploadSession& session, std::int64_t index);

// The wire record; `received` are the stored chunk indexes.
nlohmann::json session_json(const UploadSession& session, const std::vector<std::int64_t>& received,
                            std::int64_t ttl_ms);

class UploadSessions {
 public:
  UploadSessions(storage::Database& db, std::int64_t ttl_ms) : db_(db), ttl_ms_(ttl_ms) {}

  void insert(const UploadSession& session);
  // Only sessions of this owner that have not expired.
  std::optional<UploadSession> find(const Owner& owner, const std::string& id);
  void set_status(const std::string& id, const std::string& status);
  void touch(const std::string& id);
  void remove(const std::string& id);
  // Ids of sessions untouched for longer than the lifetime.
  std::vector<std::string> expired_ids();
  std::vector<std::string> all_ids();
  std::int64_t ttl_ms() const { return ttl_ms_; }

 private:
  storage::Database& db_;
  std::int64_t ttl_ms_;
};

}  // namespace velto::vault
