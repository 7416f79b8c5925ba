/*
 * Holds the run statuses the service accepts and turns a stored run into the JSON that clients
 * read. The terminal statuses are a subset of the known ones, so a status that is added or renamed
 * has to be kept in step in both checks.
 */
#include "workflows/workflow_run.h"

#include <array>
#include <string_view>

#include "storage/time_json.h"

namespace velto::workflows {

bool is_run_status(const std::string& status) {
  constexpr std::array<std::string_view, 7> kStatuses = {"pending", "running", "waiting", "suspended",
                                                         "success", "failed",  "canceled"};
  for (std::string_view known : kStatuses)
    if (status == known) return true;
  return false;
}

bool is_terminal_run_status(const std::string& status) {
  return status == "success" || status == "failed" || status == "canceled";
}

// The run's input and plan stay out of the reply. A missing error goes out as null, so its key is
// still present, and a cost of 1500000 goes out as 1.5.
nlohmann::json run_json(const WorkflowRun& r) {
  return {
      {"id", r.id},
      {"workflow_id", r.workflow_id},
      {"status", r.status},
      {"trigger", r.trigger},
      {"created_at", storage::iso8601(r.created_at)},
      {"started_at", storage::iso8601_or_null(r.started_at)},
      {"ended_at", storage::iso8601_or_null(r.ended_at)},
      {"updated_at", storage::iso8601(r.updated_at)},
      {"error", r.error ? nlohmann::json(*r.error) : nlohmann::json(nullptr)},
      {"output", r.output},
      {"run_summary", r.run_summary},
      {"total_cost_usd", static_cast<double>(r.total_cost_micro_usd) / 1e6},
      {"total_input_tokens", r.total_input_tokens},
      {"total_cached_input_tokens", r.total_cached_input_tokens},
      {"total_output_tokens", r.total_output_tokens},
  };
}

}  // namespace velto::workflows
