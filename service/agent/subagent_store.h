#pragma once
// The helpers ("subagents") a conversation's agent started: who they are, what they were
// asked, how they ended and what they answered. Each one's own transcript is an ordinary
// thread whose id is the child id; this table is the roster the subagent routes read.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"

namespace velto::agent {

struct Subagent {
  std::string child_id;
  std::string thread_id;  // the conversation that started it
  std::string role;
  std::string task;
  std::string status;  // "running", "done", "failed" or "cancelled"
  std::string result;  // its final answer, empty until it has one
};

nlohmann::json subagent_summary_json(const Subagent& subagent);

class SubagentStore {
 public:
  // Helpers still "running" from a previous run of the service can never finish: they fail.
  explicit SubagentStore(storage::Database& db);

  void add(const std::string& profile_id, const Subagent& subagent);
  std::vector<Subagent> for_thread(const std::string& profile_id, const std::string& thread_id);
  std::optional<Subagent> find(const std::string& profile_id, const std::string& child_id);
  // A running helper becomes "cancelled"; one that already ended keeps its status. Returns
  // the status after the call, nothing for an unknown child.
  std::optional<std::string> cancel(const std::string& profile_id, const std::string& child_id);
  // Records how a running helper ended; a helper cancelled meanwhile stays cancelled.
  void finish(const std::string& child_id, const std::string& status, const std::string& result);
  std::string status(const std::string& child_id);

 private:
  storage::Database& db_;
};

}  // namespace velto::agent
