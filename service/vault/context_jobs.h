#pragma once
// Context jobs: reading a Vault item into the agent's searchable context. One job per item,
// moved by the indexer from "pending" through "processing" to "done" or "failed".

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"
#include "vault/owner.h"

namespace velto::vault {

struct ContextJob {
  std::string id;
  std::string item_id;
  std::string status;
  std::optional<std::string> error_message;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
};

nlohmann::json context_job_json(const ContextJob& job);

class ContextJobs {
 public:
  explicit ContextJobs(storage::Database& db) : db_(db) {}

  // A fresh pending job for the item (an earlier job of the item starts over).
  ContextJob queue(const std::string& item_id);
  // Jobs of the owner's items among `item_ids`.
  std::vector<ContextJob> for_items(const Owner& owner, const std::vector<std::string>& item_ids);
  // The oldest jobs in `status`, at most `limit`.
  std::vector<ContextJob> with_status(const std::string& status, int limit);
  void set_status(const std::string& id, const std::string& status, const std::optional<std::string>& error_message);

 private:
  storage::Database& db_;
};

}  // namespace velto::vault
