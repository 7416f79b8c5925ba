#pragma once
// Fires the cron and event triggers of active workflows. Each workflow keeps the next time its schedule
// names (its `next_run`, shown as "Next run"); once a second the scheduler starts a run of
// every workflow whose time has come and works out the next one. Times missed while the
// service was stopped fire once at start, not once per missed time.
//
// Each tick it also starts the active workflows whose event triggers match what happened in
// the service since the last tick (service_events.h).
//
// Under --dev the scheduler's clock can be moved ahead, so tests see a schedule fire without
// waiting for it.

#include <glib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"
#include "workflows/run_engine.h"
#include "workflows/service_events.h"
#include "workflows/workflow_store.h"

namespace velto::workflows {

// The earliest next time of the workflow's enabled cron triggers after `after_ms`, labelled
// with the trigger's summary; nothing when it has none.
std::optional<NextRun> next_scheduled_run(const Workflow& workflow, std::int64_t after_ms);

class TriggerScheduler {
 public:
  TriggerScheduler(storage::Database& db, WorkflowStore& workflows, RunEngine& engine);
  ~TriggerScheduler();
  TriggerScheduler(const TriggerScheduler&) = delete;
  TriggerScheduler& operator=(const TriggerScheduler&) = delete;

  std::int64_t now_ms() const;
  // Works out and stores the workflow's next scheduled time (none while it is paused).
  void reschedule(const Owner& owner, const Workflow& workflow);
  // Starts a run of every workflow that is due; returns their ids.
  std::vector<std::string> fire_due();
  // Starts a run of every active workflow an event since the last call starts on.
  std::vector<std::string> fire_events();
  // --dev: moves the clock ahead and fires what became due.
  std::vector<std::string> advance(std::int64_t ms);

 private:
  WorkflowStore& workflows_;
  RunEngine& engine_;
  ServiceEventWatch events_;
  std::int64_t offset_ms_ = 0;
  guint timer_ = 0;
};

}  // namespace velto::workflows
