#pragma once
// Grants: a standing share, with one recipient, of the owner's items that match a scope.
// Items reach the recipient as grant shares. A static grant shares the matches its owner
// added; a dynamic one also queues a propagation job for each later match, which the
// owner's client completes to share that item too.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"
#include "vault/grant_scope.h"
#include "vault/owner.h"

namespace velto::vault {

struct Grant {
  std::string id;
  std::string user_id;
  std::string profile_id;
  std::string recipient_id;
  std::string scope_type;  // "dynamic" or "static"
  GrantScope scope;
  std::int64_t created_at = 0;
};

struct GrantShare {
  std::string id;
  std::string grant_id;
  std::string item_id;
  std::string permissions;
  std::int64_t created_at = 0;
};

// A grant share as its recipient sees it.
struct ReceivedGrantShare {
  GrantShare share;
  std::string shared_by;
  std::string shared_by_email;
  std::string shared_by_name;
  std::string item_name;
  std::string category;
};

struct PropagationJob {
  std::string id;
  std::string grant_id;
  std::string item_id;
  std::string status;  // "pending" or "completed"
  std::int64_t created_at = 0;
};

nlohmann::json grant_json(const Grant& grant);
nlohmann::json grant_share_json(const GrantShare& share);
nlohmann::json received_grant_json(const ReceivedGrantShare& received);
nlohmann::json propagation_job_json(const PropagationJob& job);

class GrantStore {
 public:
  explicit GrantStore(storage::Database& db) : db_(db) {}

  Grant create(const Owner& owner, const std::string& recipient_id, const std::string& scope_type,
               const GrantScope& scope);
  std::optional<Grant> find(const Owner& owner, const std::string& id);
  std::vector<Grant> dynamic_grants(const Owner& owner);

  // The existing share when the item is in the grant already.
  GrantShare add_item(const std::string& grant_id, const std::string& item_id);
  bool has_item(const std::string& grant_id, const std::string& item_id);
  std::vector<ReceivedGrantShare> received(const std::string& recipient_id);
  std::optional<ReceivedGrantShare> find_received(const std::string& recipient_id, const std::string& share_id);

  // Queues a job unless one exists for this grant and item.
  void queue_propagation(const std::string& grant_id, const std::string& item_id);
  std::vector<PropagationJob> pending_jobs(const Owner& owner);
  std::optional<PropagationJob> find_job(const Owner& owner, const std::string& id);
  void complete_job(const std::string& id);

 private:
  storage::Database& db_;
};

}  // namespace velto::vault
