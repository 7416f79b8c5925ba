/*
 * Keeps one indexing job row per item and renders it as JSON. queue creates or resets the row,
 * with_status picks rows by how long they have been unchanged, and set_status records a move. Only
 * for_items checks who owns the item; the other methods take the id as given.
 */
#include "vault/context_jobs.h"

#include "crypto/ulid.h"
#include "storage/timestamps.h"

namespace velto::vault {

namespace {

// read_job reads these by position, so the order here and the indexes there must change together.
// Each query must also name the table `j`.
constexpr const char* kColumns = "j.id, j.item_id, j.status, j.error_message, j.created_at, j.updated_at";

ContextJob read_job(const storage::Statement& row) {
  return ContextJob{row.text(0), row.text(1), row.text(2), row.optional_text(3), row.integer(4), row.integer(5)};
}

}  // namespace

nlohmann::json context_job_json(const ContextJob& job) {
  return {{"id", job.id},
          {"source_type", "vault_item"},
          {"source_id", job.item_id},
          {"status", job.status},
          {"error_message", job.error_message ? nlohmann::json(*job.error_message) : nlohmann::json(nullptr)},
          {"created_at", storage::iso8601(job.created_at)},
          {"updated_at", storage::iso8601(job.updated_at)}};
}

ContextJob ContextJobs::queue(const std::string& item_id) {
  const std::int64_t now = storage::now_ms();
  // On a conflict the row keeps its id and created_at, and the new ULID is dropped; only the
  // status, error and updated_at start over.
  db_.prepare(
         "INSERT INTO context_jobs (id, item_id, status, error_message, created_at, updated_at)"
         " VALUES (?1, ?2, 'pending', NULL, ?3, ?3)"
         " ON CONFLICT (item_id) DO UPDATE SET status = 'pending', error_message = NULL, updated_at = ?3")
      .bind_all(crypto::new_ulid(now), item_id, now)
      .run();
  // Read back rather than built from the values above, since an existing row has an older id and
  // creation time.
  auto row = db_.prepare(std::string("SELECT ") + kColumns + " FROM context_jobs j WHERE j.item_id = ?");
  row.bind(1, item_id);
  row.step();
  return read_job(row);
}

std::vector<ContextJob> ContextJobs::for_items(const Owner& owner, const std::vector<std::string>& item_ids) {
  std::vector<ContextJob> out;
  for (const std::string& id : item_ids) {
    // The join limits the result to the owner's items. Results follow the order of `item_ids`, and
    // an id listed twice gives its job twice.
    auto statement = db_.prepare(std::string("SELECT ") + kColumns +
                                 " FROM context_jobs j JOIN vault_items i ON i.id = j.item_id"
                                 " WHERE j.item_id = ? AND i.user_id = ? AND i.profile_id = ?");
    statement.bind_all(id, owner.user_id, owner.profile_id);
    if (statement.step()) out.push_back(read_job(statement));
  }
  return out;
}

std::vector<ContextJob> ContextJobs::with_status(const std::string& status, int limit) {
  // Ordering by updated_at puts a job that is queued again behind those already waiting; the id
  // settles ties within the same millisecond.
  auto rows = db_.prepare(std::string("SELECT ") + kColumns +
                          " FROM context_jobs j WHERE j.status = ? ORDER BY j.updated_at, j.id LIMIT ?");
  rows.bind_all(status, std::int64_t{limit});
  std::vector<ContextJob> out;
  while (rows.step()) out.push_back(read_job(rows));
  return out;
}

// The message is overwritten on each call, so an earlier failure's text does not linger. An
// unknown id changes no row.
void ContextJobs::set_status(const std::string& id, const std::string& status,
                             const std::optional<std::string>& error_message) {
  db_.prepare("UPDATE context_jobs SET status = ?, error_message = ?, updated_at = ? WHERE id = ?")
      .bind_all(status, error_message, storage::now_ms(), id)
      .run();
}

}  // namespace velto::vault
