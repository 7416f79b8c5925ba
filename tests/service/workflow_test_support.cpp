/*
 * Drives the workflow routes over HTTP for the tests and picks the useful parts out of the
 * replies. A body from workflow_body goes to create_workflow, its id to run_now, and the run id to
 * wait_for_run, whose returned detail step_of can search. The request helpers check the status
 * with EXPECT, so a wrong one marks the test as failed but the reply's JSON is still read. Apart
 * from that chain, parse_event_stream splits a stream body already received, and seqs_of lists its
 * events' sequence numbers.
 */
#include "workflow_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velto::test {

nlohmann::json workflow_body(const std::string& label, const nlohmann::json& steps) {
  return {{"category", "general"},
          {"skills", nlohmann::json::array()},
          {"sops", nlohmann::json::array()},
          {"tools", nlohmann::json::array()},
          {"label", label},
          {"instructions", "Check on things for me."},
          {"triggers", {{{"trigger_type", "manual"}, {"config", nlohmann::json::object()}, {"enabled", true}}}},
          {"steps", steps}};
}

std::string create_workflow(const VaultUser& user, const nlohmann::json& body) {
  const Reply made = user.call_json("POST", "/v1/agent/workflows", body);
  EXPECT_EQ(made.status, 201) << made.body;
  return made.json()["data"].value("id", "");
}

std::string run_now(const VaultUser& user, const std::string& workflow_id) {
  const Reply started = user.call_json("POST", "/v1/agent/workflows/" + workflow_id + "/run", nlohmann::json::object());
  EXPECT_EQ(started.status, 202) << started.body;
  return started.json()["data"].value("run_id", "");
}

nlohmann::json run_detail(const VaultUser& user, const std::string& run_id) {
  const Reply reply = user.get("/v1/agent/runs/" + run_id);
  EXPECT_EQ(reply.status, 200) << reply.body;
  return reply.json()["data"];
}

nlohmann::json wait_for_run(const VaultUser& user, const std::string& run_id, const std::string& statuses) {
  nlohmann::json detail;
  const bool settled = eventually([&] {
    detail = run_detail(user, run_id);
    // Commas around both sides make this a whole-word match: with "success,failed" the search is
    // in ",success,failed,", so ",failed," is found but a status of "fail" is not.
    return ("," + statuses + ",").find("," + detail["run"]["status"].get<std::string>() + ",") != std::string::npos;
  }, 500);
  EXPECT_TRUE(settled) << "run " << run_id << " stayed " << detail["run"]["status"] << ", not " << statuses;
  return detail;
}

StreamText parse_event_stream(const std::string& body) {
  StreamText out;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find("\n\n", start);
    if (end == std::string::npos) break;  // an unfinished block
    std::istringstream block(body.substr(start, end - start));
    std::string data;
    for (std::string line; std::getline(block, line);) {
      if (line.rfind("data: ", 0) == 0) data += line.substr(6);
      else if (line.rfind("id: ", 0) == 0) out.ids.push_back(line.substr(4));
      else if (line.rfind(":", 0) == 0) out.comments.push_back(line);
    }
    // A block holding only comments adds no event, while an id line is recorded even without data,
    // so ids and events line up only when each block carries both.
    if (!data.empty()) out.events.push_back(nlohmann::json::parse(data));
    start = end + 2;
  }
  return out;
}

std::vector<std::int64_t> seqs_of(const std::vector<nlohmann::json>& events) {
  std::vector<std::int64_t> out;
  for (const auto& event : events) out.push_back(event["seq"].get<std::int64_t>());
  return out;
}

nlohmann::json step_of(const nlohmann::json& detail, const std::string& step_id) {
  nlohmann::json latest;
  // There is no early exit, so a later entry for the same step replaces an earlier one. An id that
  // matches nothing gives a null value.
  for (const auto& step : detail["step_runs"])
    if (step["step_id"] == step_id) latest = step;
  return latest;
}

}  // namespace velto::test
