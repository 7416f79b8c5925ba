#pragma once
// For the workflow tests: making workflows and runs through the routes, waiting for a run to
// settle, and reading a run's server-sent events.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "vault_fixture.h"

namespace velto::test {

// A manual workflow with these steps (none: one agent step doing the instructions).
nlohmann::json workflow_body(const std::string& label, const nlohmann::json& steps = nlohmann::json::array());
// POST /v1/agent/workflows; fails the test unless 201. Returns the workflow's id.
std::string create_workflow(const VaultUser& user, const nlohmann::json& body);
// "Run now"; fails the test unless 202. Returns the run's id.
std::string run_now(const VaultUser& user, const std::string& workflow_id);
// GET /v1/agent/runs/:id → data (run, step_runs, …).
nlohmann::json run_detail(const VaultUser& user, const std::string& run_id);
// Waits until the run's status is one of `statuses` (comma list); returns the detail.
nlohmann::json wait_for_run(const VaultUser& user, const std::string& run_id, const std::string& statuses);

// The events of a server-sent event body, and its comment lines.
struct StreamText {
  std::vector<nlohmann::json> events;
  std::vector<std::string> ids;  // each event's "id:" line
  std::vector<std::string> comments;
};
StreamText parse_event_stream(const std::string& body);

std::vector<std::int64_t> seqs_of(const std::vector<nlohmann::json>& events);
// The latest pass of a step among a run's step_runs.
nlohmann::json step_of(const nlohmann::json& detail, const std::string& step_id);

}  // namespace velto::test
