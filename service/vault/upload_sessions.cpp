/*
 * Keeps upload session rows in one table and turns them into JSON for the wire. A session lives by
 * its updated_at: set_status and touch both renew it, find refuses a row whose last change is
 * older than the lifetime, and expired_ids lists those same rows for clean-up. Nothing here
 * touches the chunk files, so a caller that removes a row must clear its chunks itself.
 */
#include "vault/upload_sessions.h"

#include "storage/timestamps.h"

namespace velto::vault {

namespace {

// The order here is a contract: read_session reads by position and insert binds in the same order,
// with one question mark per column. A new column has to be added in all three places, or values
// land in the wrong fields.
constexpr const char* kColumns =
    "id, user_id, profile_id, item_id, status, file_name, file_size, chunk_size, total_chunks, checksum_sha256, kind, "
    "content_type, metadata, created_at, updated_at";

UploadSession read_session(const storage::Statement& row) {
  UploadSession s;
  s.id = row.text(0);
  s.user_id = row.text(1);
  s.profile_id = row.text(2);
  s.item_id = row.text(3);
  s.status = row.text(4);
  s.file_name = row.text(5);
  s.file_size = row.integer(6);
  s.chunk_size = row.integer(7);
  s.total_chunks = row.integer(8);
  s.checksum_sha256 = row.text(9);
  s.kind = row.text(10);
  s.content_type = row.text(11);
  // Parsing with exceptions off yields a discarded value for broken text. That is not an object,
  // so the next line replaces it, and one damaged row cannot make find throw a parse error.
  s.metadata = nlohmann::json::parse(row.text(12), nullptr, false);
  if (!s.metadata.is_object()) s.metadata = nlohmann::json::object();
  s.created_at = row.integer(13);
  s.updated_at = row.integer(14);
  return s;
}

}  // namespace

// The index counts from 0 and must be below the session's chunk total; past the end the remainder
// drops to zero or less. With a file of 150000 bytes and chunks of 65536, index 2 starts at 131072
// and must hold 18928 bytes.
std::int64_t expected_chunk_bytes(const UploadSession& session, std::int64_t index) {
  const std::int64_t start = index * session.chunk_size;
  return std::min(session.chunk_size, session.file_size - start);
}

// Progress counts stored chunks, not bytes, and rounds down: 2 of 3 chunks give 66. A total of 0
// gives 0 instead of a division by zero. The expiry is counted from the last update, so it moves
// forward whenever the session is touched.
nlohmann::json session_json(const UploadSession& session, const std::vector<std::int64_t>& received,
                            std::int64_t ttl_ms) {
  const std::int64_t done = static_cast<std::int64_t>(received.size());
  nlohmann::json out = {{"id", session.id},
                        {"status", session.status},
                        {"file_name", session.file_name},
                        {"file_size", session.file_size},
                        {"chunk_size", session.chunk_size},
                        {"total_chunks", session.total_chunks},
                        {"chunks_received", received},
                        {"progress_pct", session.total_chunks > 0 ? done * 100 / session.total_chunks : 0},
                        {"kind", session.kind},
                        {"created_at", storage::iso8601(session.created_at)},
                        {"expires_at", storage::iso8601(session.updated_at + ttl_ms)}};
  if (session.status == "finalized") {
    // The item id is given out only once finalized. Progress is then forced to 100, whatever the
    // list of received chunks says.
    out["item_id"] = session.item_id;
    out["progress_pct"] = 100;
  }
  return out;
}

void UploadSessions::insert(const UploadSession& s) {
  db_.prepare(std::string("INSERT INTO vault_upload_sessions (") + kColumns +
              ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind_all(s.id, s.user_id, s.profile_id, s.item_id, s.status, s.file_name, s.file_size, s.chunk_size,
                s.total_chunks, s.checksum_sha256, s.kind, s.content_type, s.metadata.dump(), s.created_at,
                s.updated_at)
      .run();
}

std::optional<UploadSession> UploadSessions::find(const Owner& owner, const std::string& id) {
  // Owner and age are part of the query, so another owner's session, an expired one and an unknown
  // id all look the same to the caller. The cutoff is the exact complement of the one in
  // expired_ids.
  auto row = db_.prepare(std::string("SELECT ") + kColumns +
                         " FROM vault_upload_sessions WHERE id = ? AND user_id = ? AND profile_id = ?"
                         " AND updated_at >= ?");
  row.bind_all(id, owner.user_id, owner.profile_id, storage::now_ms() - ttl_ms_);
  if (!row.step()) return std::nullopt;
  return read_session(row);
}

void UploadSessions::set_status(const std::string& id, const std::string& status) {
  db_.prepare("UPDATE vault_upload_sessions SET status = ?, updated_at = ? WHERE id = ?")
      .bind_all(status, storage::now_ms(), id)
      .run();
}

void UploadSessions::touch(const std::string& id) {
  db_.prepare("UPDATE vault_upload_sessions SET updated_at = ? WHERE id = ?").bind_all(storage::now_ms(), id).run();
}

void UploadSessions::remove(const std::string& id) {
  db_.prepare("DELETE FROM vault_upload_sessions WHERE id = ?").bind(1, id).run();
}

std::vector<std::string> UploadSessions::expired_ids() {
  auto rows = db_.prepare("SELECT id FROM vault_upload_sessions WHERE updated_at < ?");
  rows.bind(1, storage::now_ms() - ttl_ms_);
  std::vector<std::string> out;
  while (rows.step()) out.push_back(rows.text(0));
  return out;
}

std::vector<std::string> UploadSessions::all_ids() {
  auto rows = db_.prepare("SELECT id FROM vault_upload_sessions");
  std::vector<std::string> out;
  while (rows.step()) out.push_back(rows.text(0));
  return out;
}

}  // namespace velto::vault
