/*
 * Starts workflow runs from a one-second GLib timer, first for schedules that have come due and
 * then for new service events. Due workflows are found by their stored next time, so reschedule
 * must be called when a workflow's triggers or active state change. Schedule times are judged by a
 * clock that can be offset, and advance moves it and fires at once.
 */
#include "workflows/trigger_scheduler.h"

#include <cstdio>

#include "storage/timestamps.h"
#include "workflows/cron_schedule.h"

namespace velto::workflows {

namespace {

constexpr guint kTickMs = 1000;

}  // namespace

std::optional<NextRun> next_scheduled_run(const Workflow& workflow, std::int64_t after_ms) {
  std::optional<NextRun> next;
  for (const auto& trigger : workflow.triggers) {
    if (trigger.value("trigger_type", "") != "cron" || trigger.value("enabled", true) != true) continue;
    const nlohmann::json config = trigger.value("config", nlohmann::json::object());
    const std::string expression = config.value("expression", "");
    const auto at = next_cron_time(expression, config.value("timezone", "UTC"), after_ms);
    // With equal times the trigger listed first keeps its place and its label. Given 09:00 and
    // then 08:30, the second replaces the first.
    if (!at || (next && next->at && *next->at <= *at)) continue;
    const std::string human = config.value("human", "");
    next = NextRun{at, human.empty() ? expression : human};
  }
  return next;
}

TriggerScheduler::TriggerScheduler(storage::Database& db, WorkflowStore& workflows, RunEngine& engine)
    : workflows_(workflows), engine_(engine), events_(db) {
  // The callback holds a bare pointer to this object, which is why the destructor removes the
  // timer.
  timer_ = g_timeout_add(kTickMs, [](gpointer self) -> gboolean {
    // An exception must never unwind into GLib: it would end the service.
    try {
      static_cast<TriggerScheduler*>(self)->fire_due();
      static_cast<TriggerScheduler*>(self)->fire_events();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "workflow triggers: %s\n", error.what());
    }
    return G_SOURCE_CONTINUE;
  }, this);
}

TriggerScheduler::~TriggerScheduler() {
  if (timer_) g_source_remove(timer_);
}

std::int64_t TriggerScheduler::now_ms() const { return storage::now_ms() + offset_ms_; }

// Storing nothing for an inactive workflow clears the time it had.
void TriggerScheduler::reschedule(const Owner& owner, const Workflow& workflow) {
  workflows_.set_next_run(owner, workflow.id, workflow.is_active ? next_scheduled_run(workflow, now_ms()) : std::nullopt);
}

std::vector<std::string> TriggerScheduler::fire_due() {
  std::vector<std::string> started;
  const std::int64_t now = now_ms();
  for (auto& [owner, workflow] : workflows_.list_due(now)) {
    try {
      const std::int64_t due = workflow.next_run && workflow.next_run->at ? *workflow.next_run->at : now;
      const WorkflowRun run = engine_.start(owner, workflow, "schedule",
                                            {{"scheduled_for", storage::iso8601(due)}, {"schedule", workflow.next_run->label}});
      started.push_back(run.id);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "scheduled run of workflow %s not started: %s\n", workflow.id.c_str(), error.what());
    }
    // This also runs after a failed start; otherwise the workflow would stay due and be tried
    // again on each tick. An hourly schedule due at 09:00 but seen at 12:10 starts one run and
    // moves on to 13:00.
    reschedule(owner, workflow);  // from now: times missed meanwhile are not made up one by one
  }
  return started;
}

std::vector<std::string> TriggerScheduler::fire_events() {
  std::vector<std::string> started;
  // Workflows are looked up per event, so two matching events start two runs of the same workflow.
  for (const ServiceEvent& event : events_.since_last()) {
    WorkflowQuery everything;
    everything.limit = 1000;
    for (const Workflow& workflow : workflows_.list(event.owner, everything)) {
      if (!workflow.is_active || !starts_on(workflow, event)) continue;
      started.push_back(engine_.start(event.owner, workflow, "event", event.data).id);
    }
  }
  return started;
}

std::vector<std::string> TriggerScheduler::advance(std::int64_t ms) {
  // Moves add up: two calls with 60000 put the clock two minutes ahead. Event triggers are left to
  // the timer.
  offset_ms_ += ms;
  return fire_due();
}

}  // namespace velto::workflows
