/*
 * Keeps workflow runs in one table and turns its rows into WorkflowRun values. One column list
 * serves the insert and the selects, and read_row takes the columns by position in that same
 * order. A run is inserted once by add; save_state later rewrites only the parts that change as it
 * runs. The two paged lists fetch one row beyond the page and leave it to page_of to drop it.
 */
#include "workflows/run_store.h"

#include "crypto/ulid.h"
#include "storage/json_column.h"
#include "storage/timestamps.h"

namespace velto::workflows {

namespace {

// The order is a contract: read_row reads these 17 columns as 0 to 16, and add binds them as 1 to
// 17. A new column belongs at the end, and it moves user_id and profile_id, which follow the list
// in add and list_in_progress.
constexpr const char* kColumns =
    "id, workflow_id, status, trigger, error, output, run_summary, total_cost_micro_usd, total_input_tokens, "
    "total_cached_input_tokens, total_output_tokens, created_at, started_at, ended_at, updated_at, input, plan";

// The statement must stand on a row selected with kColumns first. Error, output, input, started_at
// and ended_at may be NULL and are read as optional; run_summary and plan are stored as JSON text
// in every row that add writes.
WorkflowRun read_row(const storage::Statement& row) {
  WorkflowRun r;
  r.id = row.text(0);
  r.workflow_id = row.text(1);
  r.status = row.text(2);
  r.trigger = row.text(3);
  r.error = row.optional_text(4);
  r.output = storage::json_column(row.optional_text(5));
  r.run_summary = storage::json_column(row.text(6));
  r.total_cost_micro_usd = row.integer(7);
  r.total_input_tokens = row.integer(8);
  r.total_cached_input_tokens = row.integer(9);
  r.total_output_tokens = row.integer(10);
  r.created_at = row.integer(11);
  r.started_at = row.optional_integer(12);
  r.ended_at = row.optional_integer(13);
  r.updated_at = row.integer(14);
  r.input = storage::json_column(row.optional_text(15));
  r.plan = storage::json_column(row.text(16));
  return r;
}

// One row more than asked tells whether another page exists without counting.
RunPage page_of(storage::Statement& select, std::int64_t limit) {
  // Expects a statement bound with limit + 1. For a limit of 20 it can return 21 rows: the 21st is
  // dropped and sets has_more, while 20 or fewer are the last page.
  RunPage page;
  while (select.step()) page.runs.push_back(read_row(select));
  if (static_cast<std::int64_t>(page.runs.size()) > limit) {
    page.runs.pop_back();
    page.has_more = true;
  }
  return page;
}

}  // namespace

WorkflowRun RunStore::add(const Owner& owner, WorkflowRun r) {
  const std::int64_t now = storage::now_ms();
  // A caller may give an earlier created_at, and 0 means now. updated_at is raised to created_at
  // if it lies before it, so a run is not stored as changed before it was made.
  if (r.created_at == 0) r.created_at = now;
  if (r.updated_at < r.created_at) r.updated_at = r.created_at;
  // A ULID begins with its time, so the id is made only after created_at is settled and sorts by
  // that time.
  r.id = crypto::new_ulid(r.created_at);
  auto insert = db_.prepare(std::string("INSERT INTO workflow_runs (") + kColumns +
                            ", user_id, profile_id) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  // This fills parameters 1 to 12. The optional times and the rest are bound by number below, so a
  // change to the column list shifts those numbers too.
  insert.bind_all(r.id, r.workflow_id, r.status, r.trigger, r.error,
                  storage::json_text_or_null(r.output),
                  r.run_summary.dump(), r.total_cost_micro_usd, r.total_input_tokens, r.total_cached_input_tokens,
                  r.total_output_tokens, r.created_at);
  storage::bind_optional_integer(insert, 13, r.started_at);
  storage::bind_optional_integer(insert, 14, r.ended_at);
  insert.bind(15, r.updated_at).bind(16, storage::json_text_or_null(r.input)).bind(17, r.plan.dump());
  insert.bind(18, owner.user_id).bind(19, owner.profile_id);
  insert.run();
  // Passes the run's own created_at, which may be earlier than now.
  workflows_.note_run(r.workflow_id, r.created_at);
  return r;
}

// A run of another owner gives the same empty result as an id that does not exist.
std::optional<WorkflowRun> RunStore::find(const Owner& owner, const std::string& id) {
  auto select = db_.prepare(std::string("SELECT ") + kColumns +
                            " FROM workflow_runs WHERE id = ? AND user_id = ? AND profile_id = ?");
  select.bind_all(id, owner.user_id, owner.profile_id);
  if (!select.step()) return std::nullopt;
  return read_row(select);
}

// Matches by id alone, so the caller must already have established whose run it is. The input,
// plan and run_summary stay as add wrote them, and updated_at is taken from the run rather than
// from the clock, so the caller sets it first.
void RunStore::save_state(const WorkflowRun& r) {
  auto update = db_.prepare(
      "UPDATE workflow_runs SET status = ?, error = ?, output = ?, total_cost_micro_usd = ?, total_input_tokens = ?,"
      " total_cached_input_tokens = ?, total_output_tokens = ?, started_at = ?, ended_at = ?, updated_at = ?"
      " WHERE id = ?");
  update.bind_all(r.status, r.error, storage::json_text_or_null(r.output), r.total_cost_micro_usd, r.total_input_tokens,
                  r.total_cached_input_tokens, r.total_output_tokens);
  storage::bind_optional_integer(update, 8, r.started_at);
  storage::bind_optional_integer(update, 9, r.ended_at);
  update.bind(10, r.updated_at).bind(11, r.id);
  update.run();
}

// Covers all owners at once, so each run comes paired with its own. Columns 17 and 18 are the two
// selected after the 17 of kColumns.
std::vector<std::pair<Owner, WorkflowRun>> RunStore::list_in_progress() {
  auto select = db_.prepare(std::string("SELECT ") + kColumns +
                            ", user_id, profile_id FROM workflow_runs WHERE status IN ('pending', 'running', 'waiting')"
                            " ORDER BY created_at");
  std::vector<std::pair<Owner, WorkflowRun>> out;
  while (select.step()) out.emplace_back(Owner{select.text(17), select.text(18)}, read_row(select));
  return out;
}

RunPage RunStore::list_for_workflow(const Owner& owner, const std::string& workflow_id, std::int64_t offset,
                                    std::int64_t limit) {
  auto select = db_.prepare(std::string("SELECT ") + kColumns +
                            " FROM workflow_runs WHERE workflow_id = ? AND user_id = ? AND profile_id = ?"
                            " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?");
  // The id in the sort order settles runs made in the same millisecond, so their order is the same
  // from one page to the next.
  select.bind_all(workflow_id, owner.user_id, owner.profile_id, limit + 1, offset);
  return page_of(select, limit);
}

RunPage RunStore::list_waiting_for_person(const Owner& owner, std::int64_t offset, std::int64_t limit) {
  auto select = db_.prepare(std::string("SELECT ") + kColumns +
                            " FROM workflow_runs WHERE user_id = ? AND profile_id = ? AND status = ?"
                            " ORDER BY updated_at DESC, id DESC LIMIT ? OFFSET ?");
  select.bind_all(owner.user_id, owner.profile_id, kRunWaitingForPerson, limit + 1, offset);
  return page_of(select, limit);
}

}  // namespace velto::workflows
