/*
 * Finds new service events by reading three tables from remembered positions, and decides which
 * workflows they start. The constructor sets the positions to the present, and each call of
 * since_last reports the rows beyond them and moves them forward, so an event is handed out once
 * and the caller must deal with it then. starts_on compares one such event with a workflow's
 * triggers and changes nothing.
 */
#include "workflows/service_events.h"

#include "storage/json_column.h"
#include "storage/timestamps.h"

namespace velto::workflows {

ServiceEventWatch::ServiceEventWatch(storage::Database& db) : db_(db) {
  items_.at = tasks_.at = storage::now_ms();
  auto last = db_.prepare("SELECT COALESCE(MAX(id), 0) FROM agent_messages");
  last.step();
  last_message_ = last.integer(0);
}

std::vector<ServiceEvent> ServiceEventWatch::since_last() {
  std::vector<ServiceEvent> out;
  {
    // The mark is a time and an id together, because several rows can share a millisecond. After
    // the mark (1000, "b"), the rows (1000, "c") and (1001, "a") are both new. The sort order must
    // match this comparison, since the last row read becomes the mark.
    auto select = db_.prepare(
        "SELECT id, user_id, profile_id, name, kind, created_at FROM vault_items"
        " WHERE created_at > ?1 OR (created_at = ?1 AND id > ?2) ORDER BY created_at, id");
    select.bind_all(items_.at, items_.id);
    while (select.step()) {
      out.push_back({Owner{select.text(1), select.text(2)}, "vault", "item.added",
                     {{"item_id", select.text(0)}, {"name", select.text(3)}, {"kind", select.text(4)}}});
      items_ = {select.integer(5), select.text(0)};
    }
  }
  {
    // Goes by updated_at, so a task is reported again after a later change. Two changes between
    // calls give one event with the latest title and state, as the row keeps only those.
    auto select = db_.prepare(
        "SELECT id, user_id, profile_id, title, state, updated_at FROM tasks"
        " WHERE updated_at > ?1 OR (updated_at = ?1 AND id > ?2) ORDER BY updated_at, id");
    select.bind_all(tasks_.at, tasks_.id);
    while (select.step()) {
      out.push_back({Owner{select.text(1), select.text(2)}, "tasks", "task.changed",
                     {{"task_id", select.text(0)}, {"title", select.text(3)}, {"state", select.text(4)}}});
      tasks_ = {select.integer(5), select.text(0)};
    }
  }
  {
    auto select = db_.prepare(
        "SELECT m.id, p.user_id, m.profile_id, m.thread_id, m.body FROM agent_messages m"
        " JOIN profiles p ON p.id = m.profile_id WHERE m.id > ? AND m.role = 'user' ORDER BY m.id");
    select.bind_all(last_message_);
    while (select.step()) {
      // The stored body is the message record; the run receives its text.
      const nlohmann::json body = storage::json_column(select.text(4));
      // An object without content gives empty text; a body that is not an object is passed on as
      // the stored text itself.
      const nlohmann::json content = body.is_object() ? body.value("content", nlohmann::json("")) : nlohmann::json(select.text(4));
      out.push_back({Owner{select.text(1), select.text(2)}, "chat", "message.received",
                     {{"session_id", select.text(3)}, {"content", content}}});
      last_message_ = select.integer(0);
    }
    // Moves the mark past messages of other roles too, which the query above leaves out, so that
    // the next call does not scan them again.
    auto last = db_.prepare("SELECT COALESCE(MAX(id), 0) FROM agent_messages");
    last.step();
    last_message_ = std::max(last_message_, last.integer(0));
  }
  return out;
}

bool starts_on(const Workflow& workflow, const ServiceEvent& event) {
  for (const auto& trigger : workflow.triggers) {
    // A trigger that does not say whether it is enabled counts as enabled.
    if (trigger.value("trigger_type", "") != "event" || trigger.value("enabled", true) != true) continue;
    const nlohmann::json config = trigger.value("config", nlohmann::json::object());
    if (config.value("source", "") != event.source || config.value("event_type", "") != event.event_type) continue;
    // An empty filter fits every event of that source and type. Values are compared as JSON, so
    // the text "5" does not match the number 5. The contains test has to come first, because
    // reading a missing key of const data is undefined.
    bool fits = true;
    const nlohmann::json filter = config.value("filter", nlohmann::json::object());  // outlives the loop
    for (const auto& [field, wanted] : filter.items())
      fits = fits && event.data.contains(field) && event.data[field] == wanted;
    if (fits) return true;
  }
  return false;
}

}  // namespace velto::workflows
