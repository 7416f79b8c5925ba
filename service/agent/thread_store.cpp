/*
 * Keeps conversations in SQLite as thread rows, message rows with JSON bodies, and the client ids
 * of removed messages. Adding a message first creates or touches its thread row, in the same
 * transaction. An assistant reply is inserted with streaming set to 1, rewritten in place as it
 * grows and closed with 0; the constructor closes those left open earlier. Removing messages
 * retires their client ids, which add_user_message checks, so a late resend cannot bring a removed
 * message back.
 */
#include "agent/thread_store.h"

#include <algorithm>

#include "storage/timestamps.h"

namespace velto::agent {

bool valid_thread_id(const std::string& id) {
  constexpr std::size_t kMaxThreadIdLength = 200;
  if (id.empty() || id.size() > kMaxThreadIdLength) return false;
  // The loop variable is unsigned so that UTF-8 bytes from 0x80 up do not turn negative and fail
  // the control character test. The length limit counts bytes, not characters.
  for (unsigned char c : id)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

namespace {

using nlohmann::json;

std::optional<std::string> workflow_of(const std::string& thread_id) {
  // Searching backwards from position 0 tests the prefix only. "wf-12" gives "12", while a bare
  // "wf-" gives nothing.
  if (thread_id.rfind("wf-", 0) == 0 && thread_id.size() > 3) return thread_id.substr(3);
  return std::nullopt;
}

// LIKE pattern matching `text` anywhere, with the pattern characters taken literally.
std::string contains_pattern(const std::string& text) {
  std::string out = "%";
  for (char c : text) {
    // A search for "50%" becomes "%50\%%". This works only where the query names the backslash in
    // its ESCAPE clause, as list does.
    if (c == '%' || c == '_' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "%";
}

json parse_body(const std::string& text) {
  // With exceptions off, bad JSON yields a discarded value, which is not an object either. Such a
  // row reads as an empty object, so one damaged body does not fail a whole page.
  json body = json::parse(text, nullptr, false);
  return body.is_object() ? body : json::object();
}

// Only tools still "running" become errors; finished ones keep their status, and a body without a
// tools array is left alone.
void fail_running_tools(json& body, const char* reason) {
  if (!body.contains("tools") || !body["tools"].is_array()) return;
  for (json& tool : body["tools"])
    if (tool.is_object() && tool.value("status", "") == "running") {
      tool["status"] = "error";
      tool["reason"] = reason;
    }
}

}  // namespace

json thread_summary_json(const ThreadSummary& thread) {
  json out = {{"session_id", thread.session_id},
              {"created_at", storage::iso8601(thread.created_at)},
              {"last_activity", storage::iso8601(thread.last_activity)},
              {"message_count", thread.message_count}};
  // Ordinary threads leave the key out instead of sending null.
  if (thread.workflow_id) out["workflow_id"] = *thread.workflow_id;
  return out;
}

// Settling happens here, before a caller can begin a reply through this store, so it cannot close
// a reply this store started.
ThreadStore::ThreadStore(storage::Database& db) : db_(db) { settle_interrupted_turns(); }

std::optional<ThreadSummary> ThreadStore::find(const std::string& profile_id, const std::string& thread_id) {
  auto query = db_.prepare(
      "SELECT created_at, last_activity, (SELECT COUNT(*) FROM agent_messages m WHERE m.profile_id = t.profile_id "
      "AND m.thread_id = t.thread_id) FROM agent_threads t WHERE profile_id = ? AND thread_id = ?");
  query.bind_all(profile_id, thread_id);
  if (!query.step()) return std::nullopt;
  return ThreadSummary{thread_id, query.integer(0), query.integer(1), query.integer(2), workflow_of(thread_id)};
}

void ThreadStore::touch_thread(const std::string& profile_id, const std::string& thread_id, std::int64_t now) {
  // An existing thread keeps its created_at; only last_activity moves to the new time.
  db_.prepare(
         "INSERT INTO agent_threads (profile_id, thread_id, created_at, last_activity) VALUES (?, ?, ?, ?) "
         "ON CONFLICT (profile_id, thread_id) DO UPDATE SET last_activity = excluded.last_activity")
      .bind_all(profile_id, thread_id, now, now)
      .run();
}

template <typename Work>
auto ThreadStore::in_transaction(Work&& work) {
  // IMMEDIATE takes the write lock at once, so what the work reads cannot be changed by another
  // writer before it writes. SQLite refuses a BEGIN inside a transaction, so the work must not
  // call a method that opens its own.
  db_.exec("BEGIN IMMEDIATE");
  try {
    // The work has to return a value, which is why some callers return a plain true. Any normal
    // return commits, an empty optional included; only an exception rolls back.
    auto result = work();
    db_.exec("COMMIT");
    return result;
  } catch (...) {
    db_.exec("ROLLBACK");
    throw;
  }
}

bool ThreadStore::retired(const std::string& profile_id, const std::string& client_id) {
  auto query = db_.prepare("SELECT 1 FROM agent_retired_client_ids WHERE profile_id = ? AND client_id = ?");
  query.bind_all(profile_id, client_id);
  return query.step();
}

bool ThreadStore::has_client_message(const std::string& profile_id, const std::string& client_id) {
  // The search covers the whole profile, not one thread, and includes ids whose messages have been
  // removed.
  auto query = db_.prepare(
      "SELECT 1 FROM agent_messages WHERE profile_id = ?1 AND client_id = ?2 UNION ALL "
      "SELECT 1 FROM agent_retired_client_ids WHERE profile_id = ?1 AND client_id = ?2");
  query.bind_all(profile_id, client_id);
  return query.step();
}

void ThreadStore::insert_row(const std::string& profile_id, const std::string& thread_id, const std::string& role,
                             const json& body, std::int64_t created_at) {
  // The client id is NULL, and a unique index in SQLite lets NULLs repeat, so any number of these
  // rows can stand side by side.
  db_.prepare(
         "INSERT INTO agent_messages (profile_id, thread_id, client_id, role, body, streaming, created_at) "
         "VALUES (?, ?, NULL, ?, ?, 0, ?)")
      .bind_all(profile_id, thread_id, role, body.dump(), created_at)
      .run();
}

void ThreadStore::add_messages(const std::string& profile_id, const std::string& thread_id,
                               const std::vector<json>& messages) {
  const std::int64_t now = storage::now_ms();
  in_transaction([&] {
    touch_thread(profile_id, thread_id, now);
    // All rows of a batch share one created_at, so their order rests on the ascending row id that
    // the readers sort by.
    for (const json& message : messages) insert_row(profile_id, thread_id, message.value("role", "assistant"), message, now);
    return true;
  });
}

void ThreadStore::remove_rows_from(const std::string& profile_id, const std::string& thread_id,
                                   std::int64_t first_row) {
  // This must run before the DELETE, since it reads the client ids from the rows about to go. Both
  // statements belong in the caller's transaction, or a failure between them could leave the ids
  // retired and the messages still there.
  db_.prepare(
         "INSERT OR IGNORE INTO agent_retired_client_ids (profile_id, client_id) SELECT profile_id, client_id "
         "FROM agent_messages WHERE profile_id = ? AND thread_id = ? AND id >= ? AND client_id IS NOT NULL")
      .bind_all(profile_id, thread_id, first_row)
      .run();
  db_.prepare("DELETE FROM agent_messages WHERE profile_id = ? AND thread_id = ? AND id >= ?")
      .bind_all(profile_id, thread_id, first_row)
      .run();
}

std::optional<std::int64_t> ThreadStore::truncate_at_user(const std::string& profile_id, const std::string& thread_id,
                                                          std::int64_t user_ordinal) {
  // The ordinal counts user messages from zero. With rows 10 user, 11 assistant, 12 user and 13
  // assistant, ordinal 1 cuts at row 12, removes 12 and 13 and returns 2. An ordinal past the last
  // user message changes nothing and returns nothing.
  if (user_ordinal < 0) return std::nullopt;
  return in_transaction([&]() -> std::optional<std::int64_t> {
    auto cut = db_.prepare(
        "SELECT id FROM agent_messages WHERE profile_id = ? AND thread_id = ? AND role = 'user' ORDER BY id "
        "LIMIT 1 OFFSET ?");
    cut.bind_all(profile_id, thread_id, user_ordinal);
    if (!cut.step()) return std::nullopt;
    const std::int64_t first_row = cut.integer(0);
    auto counted = db_.prepare("SELECT COUNT(*) FROM agent_messages WHERE profile_id = ? AND thread_id = ? AND id >= ?");
    counted.bind_all(profile_id, thread_id, first_row);
    counted.step();
    const std::int64_t removed = counted.integer(0);
    remove_rows_from(profile_id, thread_id, first_row);
    // Cutting at the very first message empties the thread, and its row then goes too, so no empty
    // conversation stays in the list.
    db_.prepare(
           "DELETE FROM agent_threads WHERE profile_id = ?1 AND thread_id = ?2 AND NOT EXISTS (SELECT 1 FROM "
           "agent_messages WHERE profile_id = ?1 AND thread_id = ?2)")
        .bind_all(profile_id, thread_id)
        .run();
    return removed;
  });
}

void ThreadStore::replace_history(const std::string& profile_id, const std::string& thread_id,
                                  const std::vector<json>& messages) {
  const std::int64_t now = storage::now_ms();
  in_transaction([&] {
    // Generated row ids start at 1, so 0 selects the whole thread. The thread row itself stays,
    // which keeps its created_at.
    remove_rows_from(profile_id, thread_id, 0);
    touch_thread(profile_id, thread_id, now);
    for (const json& message : messages) insert_row(profile_id, thread_id, message.value("role", "assistant"), message, now);
    return true;
  });
}

bool ThreadStore::copy_thread(const std::string& profile_id, const std::string& from, const std::string& to) {
  if (!find(profile_id, from)) return false;
  const std::int64_t now = storage::now_ms();
  return in_transaction([&] {
    touch_thread(profile_id, to, now);
    auto rows = db_.prepare(
        "SELECT role, body, streaming, created_at FROM agent_messages WHERE profile_id = ? AND thread_id = ? "
        "ORDER BY id");
    rows.bind_all(profile_id, from);
    while (rows.step()) {
      json body = parse_body(rows.text(1));
      // The copy never streams: the reply goes on in the original thread only.
      if (rows.integer(2) == 1) {
        fail_running_tools(body, "Copied before this step finished.");
        if (!body.contains("at")) body["at"] = now;
      }
      // Copies keep their original times but get no client id, so they cannot collide with the
      // originals in the unique index.
      insert_row(profile_id, to, rows.text(0), body, rows.integer(3));
    }
    return true;
  });
}

bool ThreadStore::add_user_message(const std::string& profile_id, const std::string& thread_id,
                                   const std::string& client_id, const json& message) {
  const std::int64_t now = storage::now_ms();
  db_.exec("BEGIN IMMEDIATE");
  try {
    // Checked inside the transaction, so no other writer can remove the message and retire its id
    // between this check and the insert.
    if (retired(profile_id, client_id)) {
      db_.exec("ROLLBACK");
      return false;
    }
    touch_thread(profile_id, thread_id, now);
    // The unique index on (profile, client id) makes a repeat a no-op, even if two sockets
    // deliver the same outbox entry at once.
    db_.prepare(
           "INSERT OR IGNORE INTO agent_messages (profile_id, thread_id, client_id, role, body, streaming, created_at) "
           "VALUES (?, ?, ?, 'user', ?, 0, ?)")
        .bind_all(profile_id, thread_id, client_id, message.dump(), now)
        .run();
    // changes() reports on the latest completed write, so nothing may be written between the
    // insert and this query. It gives 1 for a new row and 0 for an ignored repeat.
    auto changed = db_.prepare("SELECT changes()");
    changed.step();
    const bool inserted = changed.integer(0) == 1;
    // A repeat rolls back the touch above as well, so resending an old message does not move the
    // thread up the list.
    db_.exec(inserted ? "COMMIT" : "ROLLBACK");
    return inserted;
  } catch (...) {
    db_.exec("ROLLBACK");
    throw;
  }
}

std::int64_t ThreadStore::begin_assistant_message(const std::string& profile_id, const std::string& thread_id,
                                                  const json& message) {
  const std::int64_t now = storage::now_ms();
  db_.exec("BEGIN IMMEDIATE");
  try {
    touch_thread(profile_id, thread_id, now);
    db_.prepare(
           "INSERT INTO agent_messages (profile_id, thread_id, client_id, role, body, streaming, created_at) "
           "VALUES (?, ?, NULL, 'assistant', ?, 1, ?)")
        .bind_all(profile_id, thread_id, message.dump(), now)
        .run();
    // This returns the connection's latest insert. Touching the thread comes before the message
    // insert, so the id is that of the message.
    auto row = db_.prepare("SELECT last_insert_rowid()");
    row.step();
    const std::int64_t id = row.integer(0);
    db_.exec("COMMIT");
    return id;
  } catch (...) {
    db_.exec("ROLLBACK");
    throw;
  }
}

// Partial updates leave last_activity alone; only the final one moves it. If the row was removed
// while the reply was running, both statements match nothing and no row comes back.
void ThreadStore::update_assistant_message(std::int64_t row, const json& message, bool finished) {
  db_.prepare("UPDATE agent_messages SET body = ?, streaming = ? WHERE id = ?")
      .bind_all(message.dump(), static_cast<std::int64_t>(finished ? 0 : 1), row)
      .run();
  if (finished)
    db_.prepare(
           "UPDATE agent_threads SET last_activity = ? WHERE (profile_id, thread_id) = "
           "(SELECT profile_id, thread_id FROM agent_messages WHERE id = ?)")
        .bind_all(storage::now_ms(), row)
        .run();
}

ThreadPage ThreadStore::list(const std::string& profile_id, const ThreadListQuery& query) {
  // A helper's own transcript is read through its subagent row, not listed as a conversation.
  std::string where =
      " WHERE t.profile_id = ?1 AND NOT EXISTS (SELECT 1 FROM agent_subagents a WHERE a.profile_id = t.profile_id "
      "AND a.child_id = t.thread_id)";
  // Any value other than "exclude" and "only" adds no condition and lists both sorts of thread.
  if (query.channels == "exclude") where += " AND t.thread_id NOT LIKE 'ch-%'";
  if (query.channels == "only") where += " AND t.thread_id LIKE 'ch-%'";
  // The words people read, not the stored JSON around them (where "role" or "content"
  // would match every thread): a message's text and the text written before each tool call.
  if (!query.search.empty())
    where +=
        " AND (t.thread_id LIKE ?2 ESCAPE '\\' OR EXISTS (SELECT 1 FROM agent_messages s WHERE s.profile_id = "
        "t.profile_id AND s.thread_id = t.thread_id AND (json_extract(s.body, '$.content') LIKE ?2 ESCAPE '\\' OR "
        "EXISTS (SELECT 1 FROM json_each(s.body, '$.segments') g WHERE g.value LIKE ?2 ESCAPE '\\'))))";
  // Only these fixed fragments ever reach the SQL text; the values are bound.
  std::string order = query.sort_by == "name"            ? "thread_name COLLATE NOCASE"
                      : query.sort_by == "message_count" ? "message_count"
                                                         : "t.last_activity";
  order += query.ascending ? " ASC" : " DESC";
  const std::string pattern = contains_pattern(query.search);

  auto count = db_.prepare("SELECT COUNT(*) FROM agent_threads t" + where);
  count.bind(1, profile_id);
  // Parameter 2 appears in the SQL only when there is a search; without one, this statement has no
  // such index to bind.
  if (!query.search.empty()) count.bind(2, pattern);
  count.step();
  ThreadPage page;
  page.total = count.integer(0);

  // The name used for sorting is the first user message with spaces, tabs and line breaks trimmed,
  // or the thread id when there is none. The final sort on thread_id settles equal keys, so rows
  // that tie do not swap between pages.
  auto rows = db_.prepare(
      "SELECT t.thread_id, t.created_at, t.last_activity, (SELECT COUNT(*) FROM agent_messages m WHERE "
      "m.profile_id = t.profile_id AND m.thread_id = t.thread_id) AS message_count, COALESCE((SELECT "
      "trim(json_extract(n.body, '$.content'), char(32, 9, 10, 13)) FROM agent_messages n WHERE n.profile_id = t.profile_id AND "
      "n.thread_id = t.thread_id AND n.role = 'user' ORDER BY n.id LIMIT 1), t.thread_id) AS thread_name "
      "FROM agent_threads t" +
      where + " ORDER BY " + order + ", t.thread_id LIMIT ?3 OFFSET ?4");
  rows.bind(1, profile_id);
  if (!query.search.empty()) rows.bind(2, pattern);
  // Pages start at 1: page 3 with 20 per page skips 40 rows.
  rows.bind(3, query.per_page).bind(4, (query.page - 1) * query.per_page);
  while (rows.step()) {
    std::string id = rows.text(0);
    page.threads.push_back({id, rows.integer(1), rows.integer(2), rows.integer(3), workflow_of(id)});
  }
  return page;
}

MessagePage ThreadStore::messages(const std::string& profile_id, const std::string& thread_id, std::int64_t page,
                                  std::int64_t per_page) {
  MessagePage out;
  auto count = db_.prepare("SELECT COUNT(*) FROM agent_messages WHERE profile_id = ? AND thread_id = ?");
  count.bind_all(profile_id, thread_id);
  count.step();
  out.total = count.integer(0);
  // These defaults return the whole thread when per_page is zero or negative.
  std::int64_t limit = out.total, offset = 0;
  if (per_page > 0) {
    // Rounds up: 45 messages at 20 per page give (45 + 19) / 20 = 3 pages. An empty thread still
    // counts as one page.
    out.total_pages = std::max<std::int64_t>(1, (out.total + per_page - 1) / per_page);
    // Counted from the newest end, so page 1 is always the latest messages.
    const std::int64_t end = out.total - (page - 1) * per_page;
    // With 45 messages and 20 per page, page 1 ends at 45 and starts at 25. Page 3 ends at 5, so
    // the offset is held at 0 and the limit shrinks to 5. Page 4 ends at -15 and gets a limit of
    // 0, an empty page.
    offset = std::max<std::int64_t>(0, end - per_page);
    limit = std::max<std::int64_t>(0, end - offset);
  }
  auto rows = db_.prepare(
      "SELECT body FROM agent_messages WHERE profile_id = ? AND thread_id = ? ORDER BY id LIMIT ? OFFSET ?");
  rows.bind_all(profile_id, thread_id, limit, offset);
  while (rows.step()) out.messages.push_back(parse_body(rows.text(0)));
  return out;
}

void ThreadStore::settle_interrupted_turns() {
  // The rows are gathered first and the query is closed with its block, because the updates below
  // change the very column it filters on.
  std::vector<std::pair<std::int64_t, json>> open;
  {
    auto rows = db_.prepare("SELECT id, body FROM agent_messages WHERE streaming = 1");
    while (rows.step()) open.emplace_back(rows.integer(0), parse_body(rows.text(1)));
  }
  for (auto& [row, body] : open) {
    fail_running_tools(body, "Velto restarted before this step finished.");
    // A reply without an end time takes its start time, or the current time if it has neither.
    if (!body.contains("at")) body["at"] = body.value("startedAt", storage::now_ms());
    // Passing true clears the streaming mark, so the next start does not pick this row up again.
    update_assistant_message(row, body, true);
  }
}

}  // namespace velto::agent
