/*
 * Stores the roster of subagents in one SQL table and moves each from "running" to a final status.
 * Only rows still "running" change status, and the condition sits inside the UPDATE itself, so a
 * cancel and a finish can arrive in either order and the first one wins. Reads for the routes
 * filter by profile, while finish and status go by child id alone.
 */
#include "agent/subagent_store.h"

#include "storage/timestamps.h"

namespace velto::agent {

namespace {

// row_of reads these columns by position, so the order here, the indexes there and the field order
// of Subagent must change together.
constexpr const char* kColumns = "child_id, thread_id, role, task, status, result";

Subagent row_of(const storage::Statement& row) {
  return {row.text(0), row.text(1), row.text(2), row.text(3), row.text(4), row.text(5)};
}

}  // namespace

nlohmann::json subagent_summary_json(const Subagent& subagent) {
  return {{"child_id", subagent.child_id},
          {"role", subagent.role},
          {"task", subagent.task},
          {"status", subagent.status}};
}

SubagentStore::SubagentStore(storage::Database& db) : db_(db) {
  db_.prepare("UPDATE agent_subagents SET status = 'failed', updated_at = ? WHERE status = 'running'")
      .bind_all(storage::now_ms())
      .run();
}

void SubagentStore::add(const std::string& profile_id, const Subagent& subagent) {
  const std::int64_t now = storage::now_ms();
  db_.prepare(
         "INSERT INTO agent_subagents (child_id, profile_id, thread_id, role, task, status, result, created_at, "
         "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .bind_all(subagent.child_id, profile_id, subagent.thread_id, subagent.role, subagent.task, subagent.status,
                subagent.result, now, now)
      .run();
}

std::vector<Subagent> SubagentStore::for_thread(const std::string& profile_id, const std::string& thread_id) {
  // Helpers added within the same millisecond share created_at; rowid then breaks the tie.
  auto rows = db_.prepare(std::string("SELECT ") + kColumns +
                          " FROM agent_subagents WHERE profile_id = ? AND thread_id = ? ORDER BY created_at, rowid");
  rows.bind_all(profile_id, thread_id);
  std::vector<Subagent> out;
  while (rows.step()) out.push_back(row_of(rows));
  return out;
}

std::optional<Subagent> SubagentStore::find(const std::string& profile_id, const std::string& child_id) {
  auto row = db_.prepare(std::string("SELECT ") + kColumns +
                         " FROM agent_subagents WHERE profile_id = ? AND child_id = ?");
  row.bind_all(profile_id, child_id);
  if (!row.step()) return std::nullopt;
  return row_of(row);
}

std::optional<std::string> SubagentStore::cancel(const std::string& profile_id, const std::string& child_id) {
  db_.prepare(
         "UPDATE agent_subagents SET status = 'cancelled', updated_at = ? WHERE profile_id = ? AND child_id = ? "
         "AND status = 'running'")
      .bind_all(storage::now_ms(), profile_id, child_id)
      .run();
  // Reading the row back tells the cases apart: no row means an unknown child or another
  // profile's, otherwise the caller sees whichever status won.
  auto found = find(profile_id, child_id);
  if (!found) return std::nullopt;
  return found->status;
}

void SubagentStore::finish(const std::string& child_id, const std::string& status, const std::string& result) {
  // CASE looks at the status before the update. A helper cancelled earlier and now finishing as
  // "done" stays "cancelled", yet its result and updated_at are still written.
  db_.prepare(
         "UPDATE agent_subagents SET status = CASE WHEN status = 'running' THEN ? ELSE status END, result = ?, "
         "updated_at = ? WHERE child_id = ?")
      .bind_all(status, result, storage::now_ms(), child_id)
      .run();
}

std::string SubagentStore::status(const std::string& child_id) {
  auto row = db_.prepare("SELECT status FROM agent_subagents WHERE child_id = ?");
  row.bind_all(child_id);
  // An unknown child gives an empty string, not an error.
  return row.step() ? row.text(0) : std::string();
}

}  // namespace velto::agent
