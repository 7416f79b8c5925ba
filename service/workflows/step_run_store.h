#pragma once
// The steps of each run as they execute: one row per pass of a step (a retried step gets a
// new iteration), read back in the order they started.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"

namespace velto::workflows {

struct StepRun {
  std::string id;
  std::string run_id;
  std::string step_id;
  int iteration = 0;
  std::string status = "pending";  // pending, running, waiting, suspended, success, failed, skipped
  nlohmann::json input = nullptr;
  nlohmann::json output = nullptr;
  std::optional<std::string> error;
  int attempt = 1;
  int max_attempts = 1;
  nlohmann::json suspend_payload = nullptr;
  nlohmann::json resume_payload = nullptr;
  std::optional<std::int64_t> started_at;
  std::optional<std::int64_t> ended_at;
  std::int64_t created_at = 0;
};

nlohmann::json step_run_json(const StepRun& step);
bool is_settled_step_status(const std::string& status);  // success, failed or skipped

class StepRunStore {
 public:
  explicit StepRunStore(storage::Database& db) : db_(db) {}

  // Stores a new pass (id and creation time made here).
  StepRun add(StepRun step);
  void save(const StepRun& step);
  // The run's passes, oldest first; callers reach the run through its owner first.
  std::vector<StepRun> list(const std::string& run_id);

 private:
  storage::Database& db_;
};

// The latest pass of `step_id` among `steps`, or null.
const StepRun* latest_pass(const std::vector<StepRun>& steps, const std::string& step_id);

}  // namespace velto::workflows
