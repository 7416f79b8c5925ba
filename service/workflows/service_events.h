#pragma once
// The service's own events a workflow can start on, read from where each lands: a Vault item
// added (vault_items), a task made or changed (tasks), a message a person sent in a
// conversation (agent_messages). Reading the tables, rather than being told by each route,
// catches every way in (uploads finishing on a worker thread, the agent saving files, chat
// messages) without those parts knowing about workflows. Only what happens after the watch
// starts is reported.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "storage/database.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

struct ServiceEvent {
  Owner owner;
  std::string source;
  std::string event_type;
  nlohmann::json data;  // the fields each run receives (trigger_input.h)
};

class ServiceEventWatch {
 public:
  explicit ServiceEventWatch(storage::Database& db);
  // What happened since the last call, oldest first within each source.
  std::vector<ServiceEvent> since_last();

 private:
  struct Mark {
    std::int64_t at = 0;
    std::string id;
  };
  storage::Database& db_;
  Mark items_;
  Mark tasks_;
  std::int64_t last_message_ = 0;
};

// Whether the workflow has an enabled event trigger for this event whose filter (field →
// required value) the event's data meets.
bool starts_on(const Workflow& workflow, const ServiceEvent& event);

}  // namespace velto::workflows
