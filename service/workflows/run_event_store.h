#pragma once
// Every event of a run, numbered from 1 in the order it happened (`seq`), kept so a watcher
// that reconnects, or pages through them later, misses nothing and sees nothing twice.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"

namespace velto::workflows {

struct RunEvent {
  std::int64_t seq = 0;
  std::string kind;  // run-start, step-start, step-output, step-finish, step-failed, suspended, run-finish, run-failed, canceled
  std::string run_id;
  std::optional<std::string> step_id;
  nlohmann::json payload = nlohmann::json::object();
  std::int64_t created_at = 0;
};

nlohmann::json run_event_json(const RunEvent& event);
// The events after which a run's stream ends: it finished, failed, was canceled or waits for a person.
bool ends_stream(const std::string& kind);

class RunEventStore {
 public:
  explicit RunEventStore(storage::Database& db) : db_(db) {}

  // Numbers and stores the event; returns it as stored.
  RunEvent append(RunEvent event);
  // At most `limit` events with seq above `after_seq`, in order.
  std::vector<RunEvent> after(const std::string& run_id, std::int64_t after_seq, std::int64_t limit);

 private:
  storage::Database& db_;
};

}  // namespace velto::workflows
