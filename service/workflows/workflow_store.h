#pragma once
// The workflows of each profile. Every read and write names the owner (user and profile):
// a workflow of another account or profile is simply not found.

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "http/request.h"
#include "storage/database.h"
#include "workflows/workflow.h"

namespace velto::workflows {

using Owner = http::AccessClaims;

struct WorkflowQuery {
  std::int64_t offset = 0;
  std::int64_t limit = 20;
  std::string search;     // matched in label, description, instructions, slug and tags
  bool own_only = false;  // leaves out the workflows the service provides
};

class WorkflowStore {
 public:
  explicit WorkflowStore(storage::Database& db) : db_(db) {}

  // Stores `workflow` (its id and times are made here) and returns it as stored.
  Workflow add(const Owner& owner, Workflow workflow);
  // Newest run first, never-run ones after, then by label.
  std::vector<Workflow> list(const Owner& owner, const WorkflowQuery& query);
  std::vector<Workflow> list_serving_pages(const Owner& owner);
  std::optional<Workflow> find(const Owner& owner, const std::string& id);
  // Writes the fields a user or a pack may change (label, texts, triggers, steps, settings,
  // setup slots, tags, pages). False when the owner has no such workflow.
  bool update(const Owner& owner, const Workflow& workflow);
  bool set_active(const Owner& owner, const std::string& id, bool active);
  // Its runs go with it.
  bool remove(const Owner& owner, const std::string& id);
  // When its schedule fires next (nothing: it has none), shown as its next_run.
  void set_next_run(const Owner& owner, const std::string& id, const std::optional<NextRun>& next);
  // Active workflows of every profile whose schedule is due at `now_ms`.
  std::vector<std::pair<Owner, Workflow>> list_due(std::int64_t now_ms);
  // Webhook calls name the workflow; its owner and the digest of its secret (empty: none yet).
  std::optional<std::pair<Owner, Workflow>> find_for_webhook(const std::string& id, std::string& secret_digest);
  void set_webhook_secret_digest(const Owner& owner, const std::string& id, const std::string& digest);
  // The setup slot keys the owner has stored values for.
  std::set<std::string> ready_setup_keys(const Owner& owner);
  // A run started: the list sorts by the latest start.
  void note_run(const std::string& workflow_id, std::int64_t at_ms);

 private:
  storage::Database& db_;
};

}  // namespace velto::workflows
