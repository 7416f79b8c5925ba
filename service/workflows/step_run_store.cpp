/*
 * Keeps step passes as rows of workflow_step_runs, turning their JSON fields into text on the way
 * in and back on the way out. A pass enters through add, which gives it its id and creation time;
 * later changes go through save, which finds the row by that id. The order in which list returns
 * the passes matters to latest_pass, which takes the last match in the vector as the newest.
 */
#include "workflows/step_run_store.h"

#include "crypto/ulid.h"
#include "storage/json_column.h"
#include "storage/time_json.h"
#include "storage/timestamps.h"

namespace velto::workflows {

namespace {

// The INSERT and the SELECT share this list, so its order fixes bind positions 1 to 15 in add and
// column indexes 0 to 14 in read_row. A column added or moved here must be changed in both.
constexpr const char* kColumns =
    "id, run_id, step_id, iteration, status, input, output, error, attempt, max_attempts, suspend_payload, "
    "resume_payload, started_at, ended_at, created_at";

StepRun read_row(const storage::Statement& row) {
  StepRun s;
  s.id = row.text(0);
  s.run_id = row.text(1);
  s.step_id = row.text(2);
  s.iteration = static_cast<int>(row.integer(3));
  s.status = row.text(4);
  s.input = storage::json_column(row.optional_text(5));
  s.output = storage::json_column(row.optional_text(6));
  s.error = row.optional_text(7);
  s.attempt = static_cast<int>(row.integer(8));
  s.max_attempts = static_cast<int>(row.integer(9));
  s.suspend_payload = storage::json_column(row.optional_text(10));
  s.resume_payload = storage::json_column(row.optional_text(11));
  s.started_at = row.optional_integer(12);
  s.ended_at = row.optional_integer(13);
  s.created_at = row.integer(14);
  return s;
}

}  // namespace

nlohmann::json step_run_json(const StepRun& s) {
  return {{"id", s.id},
          {"run_id", s.run_id},
          {"step_id", s.step_id},
          {"iteration", s.iteration},
          {"status", s.status},
          {"input", s.input},
          {"output", s.output},
          {"error", s.error ? nlohmann::json(*s.error) : nlohmann::json(nullptr)},
          {"attempt", s.attempt},
          {"max_attempts", s.max_attempts},
          {"suspend_payload", s.suspend_payload},
          {"resume_payload", s.resume_payload},
          {"started_at", storage::iso8601_or_null(s.started_at)},
          {"ended_at", storage::iso8601_or_null(s.ended_at)}};
}

bool is_settled_step_status(const std::string& status) {
  return status == "success" || status == "failed" || status == "skipped";
}

// Callers must go on with the returned copy: the id and created_at set here replace whatever was
// passed in, and a later save needs that id.
StepRun StepRunStore::add(StepRun s) {
  s.created_at = storage::now_ms();
  s.id = crypto::new_ulid(s.created_at);
  db_.prepare(std::string("INSERT INTO workflow_step_runs (") + kColumns + ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
      .bind_all(s.id, s.run_id, s.step_id, static_cast<std::int64_t>(s.iteration), s.status,
                storage::json_text_or_null(s.input), storage::json_text_or_null(s.output), s.error,
                static_cast<std::int64_t>(s.attempt), static_cast<std::int64_t>(s.max_attempts),
                storage::json_text_or_null(s.suspend_payload), storage::json_text_or_null(s.resume_payload))
      .bind(13, std::nullopt)
      .bind(14, std::nullopt)
      .bind(15, s.created_at)
      .run();
  save(s);  // the times, bound the one way optional numbers are
  return s;
}

// The run, step, iteration, max_attempts and created_at are not written, so they keep the values
// given to add. An id that matches no row updates nothing.
void StepRunStore::save(const StepRun& s) {
  auto update = db_.prepare(
      "UPDATE workflow_step_runs SET status = ?, input = ?, output = ?, error = ?, attempt = ?, suspend_payload = ?,"
      " resume_payload = ?, started_at = ?, ended_at = ? WHERE id = ?");
  update.bind_all(s.status, storage::json_text_or_null(s.input), storage::json_text_or_null(s.output), s.error,
                  static_cast<std::int64_t>(s.attempt), storage::json_text_or_null(s.suspend_payload),
                  storage::json_text_or_null(s.resume_payload));
  // bind_all has filled parameters 1 to 7, so the times take 8 and 9 and the id takes 10.
  storage::bind_optional_integer(update, 8, s.started_at);
  storage::bind_optional_integer(update, 9, s.ended_at);
  update.bind(10, s.id);
  update.run();
}

std::vector<StepRun> StepRunStore::list(const std::string& run_id) {
  auto select = db_.prepare(std::string("SELECT ") + kColumns +
                            " FROM workflow_step_runs WHERE run_id = ? ORDER BY created_at, id");
  select.bind_all(run_id);
  std::vector<StepRun> out;
  while (select.step()) out.push_back(read_row(select));
  return out;
}

// The result points into `steps` and is valid only while that vector lives unchanged. With
// iterations 0 and 1 of a step in list order, it is iteration 1.
const StepRun* latest_pass(const std::vector<StepRun>& steps, const std::string& step_id) {
  const StepRun* latest = nullptr;
  for (const StepRun& step : steps)
    if (step.step_id == step_id) latest = &step;
  return latest;
}

}  // namespace velto::workflows
