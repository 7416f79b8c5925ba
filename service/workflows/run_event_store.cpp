/*
 * Stores the events of a run in one table and reads them back by number. An appended event gets
 * its time and its number within the run here, and readers move forward by passing the last number
 * they have seen. The kinds named in ends_stream decide when the live stream in the run routes
 * closes.
 */
#include "workflows/run_event_store.h"

#include "storage/json_column.h"
#include "storage/timestamps.h"

namespace velto::workflows {

nlohmann::json run_event_json(const RunEvent& e) {
  return {{"seq", e.seq},
          {"kind", e.kind},
          {"run_id", e.run_id},
          {"step_id", e.step_id ? nlohmann::json(*e.step_id) : nlohmann::json(nullptr)},
          {"payload", e.payload},
          {"created_at", storage::iso8601(e.created_at)}};
}

bool ends_stream(const std::string& kind) {
  return kind == "run-finish" || kind == "run-failed" || kind == "canceled" || kind == "suspended";
}

// Whatever seq and created_at the caller set is replaced. The MAX query gives one row even for a
// run with no events yet, so the first event gets 0 + 1 = 1, and after a last seq of 7 comes 8.
RunEvent RunEventStore::append(RunEvent e) {
  e.created_at = storage::now_ms();
  // The next number is taken inside the insert, so two events can never share one.
  auto insert = db_.prepare(
      "INSERT INTO workflow_run_events (run_id, seq, kind, step_id, payload, created_at)"
      " SELECT ?1, COALESCE(MAX(seq), 0) + 1, ?2, ?3, ?4, ?5 FROM workflow_run_events WHERE run_id = ?1"
      " RETURNING seq");
  insert.bind_all(e.run_id, e.kind, e.step_id, e.payload.dump(), e.created_at);
  // This step runs the insert and lands on the row that RETURNING gives, which the next line
  // reads.
  insert.step();
  e.seq = insert.integer(0);
  return e;
}

std::vector<RunEvent> RunEventStore::after(const std::string& run_id, std::int64_t after_seq, std::int64_t limit) {
  auto select = db_.prepare(
      "SELECT seq, kind, step_id, payload, created_at FROM workflow_run_events"
      " WHERE run_id = ? AND seq > ? ORDER BY seq LIMIT ?");
  select.bind_all(run_id, after_seq, limit);
  std::vector<RunEvent> out;
  while (select.step()) {
    RunEvent e;
    e.seq = select.integer(0);
    e.kind = select.text(1);
    e.run_id = run_id;
    e.step_id = select.optional_text(2);
    e.payload = storage::json_column(select.text(3));
    e.created_at = select.integer(4);
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace velto::workflows
