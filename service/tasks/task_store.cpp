/*
 * Keeps tasks, their waits, shares and conversation lines in SQLite and reads them back as trees.
 * Each task is held by one user and profile; steps point at their parent, and shares are looked up
 * on the top-level task, so opening a job means climbing to its root first. Whom a task is pending
 * on is copied into two columns by add and save, and the board's tabs, filters and counts read
 * those instead of the person JSON. One list filter is bound to several statements, so its clauses
 * and values must stay in step.
 */
#include "tasks/task_store.h"

#include <algorithm>
#include <stdexcept>
#include <variant>

#include "crypto/ulid.h"
#include "storage/json_column.h"
#include "storage/like_pattern.h"
#include "storage/timestamps.h"
#include "tasks/savepoint.h"

namespace velto::tasks {

namespace {

// read_row reads these by index, 0 to 15, so a column added or moved here must be changed there
// too. A query that uses the list has to name the table t.
constexpr const char* kColumns =
    "t.id, t.parent_id, t.title, t.description, t.state, t.priority, t.category, t.due_at, t.repeat, t.creator, "
    "t.assignee, t.finished_at, t.created_at, t.updated_at, t.user_id, t.profile_id";

// A task read whole carries at most this many of its newest conversation lines.
constexpr std::int64_t kLinesRead = 200;

// The top-level tasks a viewer (?1 user, ?2 profile) holds or that are shared with that
// profile (only top-level tasks are shared) by an owner still connected with them: a
// connection that ends takes the owner's tasks off the other board with it. Written as one
// list of ids so the query reads the viewer's rows through their indexes instead of every
// account's tasks.
const std::string kVisible =
    "t.id IN (SELECT o.id FROM tasks o WHERE o.user_id = ?1 AND o.profile_id = ?2 AND o.parent_id IS NULL"
    " UNION ALL SELECT s.task_id FROM task_shares s JOIN tasks h ON h.id = s.task_id"
    " JOIN contacts c ON c.user_id = h.user_id AND c.profile_id = h.profile_id AND c.velto_user_id = s.user_id"
    " AND c.relationship = 'connected' WHERE s.user_id = ?1 AND s.profile_id = ?2)";

const std::string kOpen = std::string("t.state NOT IN ") + kFinishedStatesSql;
// Refers to the t row of the query around it. A task waiting on one finished and one open task is
// held up until the second finishes too; the wait rows themselves needn't change for that.
const std::string kHeldUp = std::string(
                                "EXISTS (SELECT 1 FROM task_waits w JOIN tasks o ON o.id = w.waits_on_id"
                                " WHERE w.task_id = t.id AND o.state NOT IN ") +
                            kFinishedStatesSql + ")";

// The SQL text of a list query is put together from the fixed fragments above and "?"
// placeholders only; every value the caller sent travels in `values`.
struct Filter {
  std::string where;
  // Kept in the order of the placeholders in `where`; a clause with two bare placeholders needs
  // two values, even when they are equal.
  std::vector<std::variant<std::string, std::int64_t>> values;

  void add(const std::string& clause) { where += " AND " + clause; }
  template <typename T>
  void value(T v) { values.emplace_back(std::move(v)); }
  // SQLite numbers a bare ? one above the highest number used so far, so after ?1 and ?2 in
  // kVisible the bare ones go on from 3. A search with two people binds the user at 1, the profile
  // at 2, the patterns at 3 and 4 and the people at 5 and 6.
  void bind(storage::Statement& statement, int first = 1) const {
    int index = first;
    for (const auto& v : values) std::visit([&](const auto& x) { statement.bind(index++, x); }, v);
  }
};

std::string placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ",?" : "?";
  return out;
}

nlohmann::json stored_person(const Person& p) {
  return {{"id", p.user_id ? nlohmann::json(*p.user_id) : nlohmann::json(nullptr)},
          {"name", p.name},
          {"image", p.image ? nlohmann::json(*p.image) : nlohmann::json(nullptr)},
          {"is_velto", p.is_velto}};
}

Person person_from(const nlohmann::json& j) {
  Person p;
  if (!j.is_object()) return p;
  // Looked up as JSON first, because a stored null asked for as a string would make nlohmann
  // throw.
  if (j.value("id", nlohmann::json()).is_string()) p.user_id = j["id"].get<std::string>();
  p.name = j.value("name", "");
  if (j.value("image", nlohmann::json()).is_string()) p.image = j["image"].get<std::string>();
  p.is_velto = j.value("is_velto", false);
  return p;
}

Task read_row(const storage::Statement& row) {
  Task t;
  t.id = row.text(0);
  t.parent_id = row.optional_text(1);
  t.title = row.text(2);
  t.description = row.optional_text(3);
  t.state = row.text(4);
  t.priority = row.integer(5);
  t.category = row.optional_text(6);
  t.due_at = row.optional_integer(7);
  t.repeat = storage::json_column(row.optional_text(8));
  t.creator = person_from(storage::json_column(row.text(9)));
  if (auto assignee = row.optional_text(10)) t.assignee = person_from(storage::json_column(*assignee));
  t.finished_at = row.optional_integer(11);
  t.created_at = row.integer(12);
  t.updated_at = row.integer(13);
  t.holder_user_id = row.text(14);
  t.holder_profile_id = row.text(15);
  return t;
}

// Tab, search, people and agent filters: everything but the category, which the per-category
// counts must leave out.
Filter board_filter(const Owner& owner, const TaskQuery& q) {
  Filter f;
  f.where = kVisible;
  // These two come first so that they land on ?1 and ?2, which kVisible and the tab clauses use by
  // number.
  f.value(owner.user_id);
  f.value(owner.profile_id);
  switch (q.tab) {
    case Tab::kAll: f.add(kOpen); break;
    case Tab::kFinished: f.add("NOT (" + kOpen + ")"); break;
    case Tab::kNeedsYou: f.add(kOpen + " AND NOT " + kHeldUp + " AND t.pending_user_id = ?1"); break;
    case Tab::kWorking:
      // The NULL test is needed: a task pending on the agent has no pending user, and NULL <> ?1
      // is not true in SQL, so the task would drop out of this tab.
      f.add(kOpen + " AND NOT " + kHeldUp + " AND (t.pending_user_id IS NULL OR t.pending_user_id <> ?1)");
      break;
  }
  if (!q.search.empty()) {
    // In the SQL the escape character is a single backslash. A task with no description can still
    // match on its title, since true OR NULL is true.
    f.add("(t.title LIKE ? ESCAPE '\\' OR t.description LIKE ? ESCAPE '\\')");
    f.value(storage::contains_pattern(q.search));
    f.value(storage::contains_pattern(q.search));
  }
  if (!q.people.empty()) {
    f.add("t.pending_user_id IN (" + placeholders(q.people.size()) + ")");
    for (const std::string& id : q.people) f.value(id);
  }
  if (q.with_velto) f.add("t.pending_is_velto = 1");
  return f;
}

// The choices home and none give "(t.category IN (?) OR t.category IS NULL)". The outer
// parentheses keep the OR from splitting the ANDs before it, visibility among them.
void add_category_filter(Filter& f, const std::vector<std::string>& categories) {
  if (categories.empty()) return;
  std::vector<std::string> slugs;
  bool none = false;
  for (const std::string& c : categories) {
    if (c == "none") none = true;
    else slugs.push_back(c);
  }
  std::string clause = "(";
  if (!slugs.empty()) clause += "t.category IN (" + placeholders(slugs.size()) + ")";
  if (none) clause += std::string(slugs.empty() ? "" : " OR ") + "t.category IS NULL";
  f.add(clause + ")");
  for (const std::string& slug : slugs) f.value(slug);
}

// Each order ends in the id, so tasks that tie on the other columns keep their places from page to
// page. `ascending` turns only the column chosen by sort_by.
std::string order_by(const TaskQuery& q) {
  const char* direction = q.ascending ? "ASC" : "DESC";
  switch (q.sort_by) {
    case SortBy::kPriority: return std::string("t.priority ") + direction + ", t.created_at DESC, t.id";
    case SortBy::kCreatedAt: return std::string("t.created_at ") + direction + ", t.id";
    case SortBy::kDefault: break;
  }
  if (q.tab == Tab::kFinished) return "t.finished_at DESC, t.id";
  return "t.priority DESC, t.created_at DESC, t.id";
}

}  // namespace

bool TaskStore::owns(const Owner& owner, const std::string& id) {
  auto select = db_.prepare("SELECT 1 FROM tasks WHERE id = ? AND user_id = ? AND profile_id = ?");
  select.bind_all(id, owner.user_id, owner.profile_id);
  return select.step();
}

// Stores a task as the last of its siblings and returns it with its id, times and holder set. A
// parent or waited-on task of another owner throws std::invalid_argument, not an HTTP refusal, so
// callers check beforehand as check_waits does. The id is new, so no task waits on it yet and the
// waits added here can't close a circle.
Task TaskStore::add(const Owner& owner, Task t, const std::vector<std::string>& waiting_on) {
  if (t.parent_id && !owns(owner, *t.parent_id)) throw std::invalid_argument("parent is not the owner's");
  for (const std::string& id : waiting_on)
    if (!owns(owner, id)) throw std::invalid_argument("waited-on task is not the owner's");
  const std::int64_t now = storage::now_ms();
  t.id = crypto::new_ulid(now);
  if (t.created_at == 0) t.created_at = now;
  t.updated_at = std::max(now, t.created_at);
  if (is_finished_state(t.state) && !t.finished_at) t.finished_at = t.updated_at;
  const Person& pending = t.pending_on();
  atomically([&] {
    // The position is one past the highest among the siblings, or 0 for the first, since MAX over
    // no rows is NULL. The parent is compared with IS, not =, so that top-level tasks, whose
    // parent is NULL, are numbered among themselves.
    auto insert = db_.prepare(
        "INSERT INTO tasks (id, user_id, profile_id, parent_id, position, title, description, state, priority, "
        "category, due_at, repeat, creator, assignee, pending_user_id, pending_is_velto, finished_at, created_at, "
        "updated_at) VALUES (?1, ?2, ?3, ?4,"
        " (SELECT COALESCE(MAX(position) + 1, 0) FROM tasks WHERE parent_id IS ?4 AND user_id = ?2 AND profile_id = ?3),"
        " ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)");
    insert.bind_all(t.id, owner.user_id, owner.profile_id, t.parent_id, t.title, t.description, t.state, t.priority,
                    t.category);
    storage::bind_optional_integer(insert, 10, t.due_at);
    insert.bind(11, storage::json_text_or_null(t.repeat));
    insert.bind(12, stored_person(t.creator).dump());
    insert.bind(13, t.assignee ? std::optional<std::string>(stored_person(*t.assignee).dump()) : std::nullopt);
    insert.bind(14, pending.is_velto ? std::nullopt : pending.user_id);
    insert.bind(15, std::int64_t{pending.is_velto ? 1 : 0});
    storage::bind_optional_integer(insert, 16, t.finished_at);
    insert.bind(17, t.created_at).bind(18, t.updated_at);
    insert.run();
    for (const std::string& id : waiting_on) add_wait(t.id, id);
  });
  t.holder_user_id = owner.user_id;
  t.holder_profile_id = owner.profile_id;
  return t;
}

// Runs its queries again for every step below the task, so the cost grows with the size of the
// job. The line limit holds for each task separately.
TaskTree TaskStore::tree_of(Task task, bool with_lines) {
  TaskTree tree;
  auto steps = db_.prepare(std::string("SELECT ") + kColumns + " FROM tasks t WHERE t.parent_id = ? ORDER BY t.position, t.id");
  steps.bind(1, task.id);
  while (steps.step()) tree.steps.push_back(tree_of(read_row(steps), with_lines));
  auto waits = db_.prepare(
      "SELECT o.id, o.title, o.state FROM task_waits w JOIN tasks o ON o.id = w.waits_on_id WHERE w.task_id = ?"
      " ORDER BY o.created_at, o.id");
  waits.bind(1, task.id);
  while (waits.step()) tree.waiting_on.push_back({waits.text(0), waits.text(1), waits.text(2)});
  // Lines are ordered by when they were written (rowid), which a millisecond clock cannot settle.
  auto question = db_.prepare(
      "SELECT q.fields, EXISTS (SELECT 1 FROM task_lines a WHERE a.task_id = q.task_id AND a.kind = 'answer'"
      " AND a.rowid > q.rowid) FROM task_lines q WHERE q.task_id = ? AND q.kind = 'question'"
      " ORDER BY q.rowid DESC LIMIT 1");
  question.bind(1, task.id);
  // Only the newest question counts. `answered` looks for an answer written after it, so asking
  // again turns it false until a new answer comes. With no question both fields keep their
  // defaults.
  if (question.step()) {
    tree.question = storage::json_column(question.optional_text(0));
    tree.answered = question.integer(1) != 0;
  }
  // Only top-level tasks are shared, so steps skip the lookup.
  if (!task.parent_id)
    for (const Share& share : shares(task.id))
      if (share.role == "collaborator") tree.collaborators.push_back(share.person);
  if (with_lines) {
    // Every row carries the task's full line count. Newest first makes LIMIT drop the oldest: of
    // 230 lines the last 200 are kept, earlier_lines becomes 30, and the reverse below restores
    // the order of writing.
    auto lines = db_.prepare(
        "SELECT id, task_id, kind, by_person, audience, what, body, files, fields, value, at,"
        " (SELECT COUNT(*) FROM task_lines WHERE task_id = ?1) FROM task_lines"
        " WHERE task_id = ?1 ORDER BY rowid DESC LIMIT ?2");
    lines.bind(1, task.id).bind(2, kLinesRead);
    while (lines.step()) {
      Line line;
      line.id = lines.text(0);
      line.task_id = lines.text(1);
      line.kind = lines.text(2);
      line.by = person_from(storage::json_column(lines.text(3)));
      line.audience = lines.text(4);
      line.what = lines.optional_text(5);
      line.body = lines.optional_text(6);
      line.files = storage::json_column(lines.text(7));
      line.fields = storage::json_column(lines.optional_text(8));
      line.value = storage::json_column(lines.optional_text(9));
      line.at = lines.integer(10);
      tree.earlier_lines = std::max<std::int64_t>(0, lines.integer(11) - kLinesRead);
      tree.lines.push_back(std::move(line));
    }
    std::reverse(tree.lines.begin(), tree.lines.end());
  }
  // Moved last, because the queries above still read the task's id and parent.
  tree.task = std::move(task);
  return tree;
}

// Climbs from a step to its top-level task; a top-level id gives itself, an unknown one nothing.
std::optional<std::string> TaskStore::root_of(const std::string& id) {
  std::string at = id;
  // Steps cannot be nested into a cycle, so this ends; the bound only guards a damaged file.
  for (int depth = 0; depth < 1000; ++depth) {
    auto select = db_.prepare("SELECT parent_id FROM tasks WHERE id = ?");
    select.bind(1, at);
    if (!select.step()) return std::nullopt;
    const std::optional<std::string> parent = select.optional_text(0);
    if (!parent) return at;
    at = *parent;
  }
  return std::nullopt;
}

// A task counts as within itself, and that match is made before any row is read. Otherwise an
// unknown id gives false.
bool TaskStore::is_within(const std::string& id, const std::string& ancestor) {
  std::optional<std::string> at = id;
  for (int depth = 0; at && depth < 1000; ++depth) {
    if (*at == ancestor) return true;
    auto select = db_.prepare("SELECT parent_id FROM tasks WHERE id = ?");
    select.bind(1, *at);
    at = select.step() ? select.optional_text(0) : std::nullopt;
  }
  return false;
}

// Visibility is tested on the root, so a share of the job opens it from any of its steps. An
// unknown id and one the viewer may not see give the same empty result.
std::optional<TaskTree> TaskStore::find_job(const Owner& viewer, const std::string& id, bool with_lines) {
  const std::optional<std::string> root = root_of(id);
  if (!root) return std::nullopt;
  // The id is ?3 although it comes first in the text, because kVisible uses ?1 and ?2.
  auto select = db_.prepare(std::string("SELECT ") + kColumns + " FROM tasks t WHERE t.id = ?3 AND " + kVisible);
  select.bind_all(viewer.user_id, viewer.profile_id, *root);
  if (!select.step()) return std::nullopt;
  return tree_of(read_row(select), with_lines);
}

// Writes the editable fields and works out the pending columns afresh, so the board's tabs follow
// the change. Creator, parent, position and creation time are left alone. The update time is taken
// from the clock, and t keeps its old one.
void TaskStore::save(const Task& t) {
  const Person& pending = t.pending_on();
  auto update = db_.prepare(
      "UPDATE tasks SET title = ?2, description = ?3, state = ?4, priority = ?5, category = ?6, due_at = ?7,"
      " repeat = ?8, assignee = ?9, pending_user_id = ?10, pending_is_velto = ?11, finished_at = ?12,"
      " updated_at = ?13 WHERE id = ?1");
  update.bind_all(t.id, t.title, t.description, t.state, t.priority, t.category);
  storage::bind_optional_integer(update, 7, t.due_at);
  update.bind(8, storage::json_text_or_null(t.repeat));
  update.bind(9, t.assignee ? std::optional<std::string>(stored_person(*t.assignee).dump()) : std::nullopt);
  update.bind(10, pending.is_velto ? std::nullopt : pending.user_id);
  update.bind(11, std::int64_t{pending.is_velto ? 1 : 0});
  storage::bind_optional_integer(update, 12, t.finished_at);
  update.bind(13, storage::now_ms());
  update.run();
}

// Numbers the listed tasks first, then the current steps missing from the list, in their old
// order. With steps A, B, C and the list C, X the result is C 0, X 1, A 2, B 3, and X moves here
// from wherever it was.
void TaskStore::place_steps(const std::string& parent_id, const std::vector<std::string>& ordered) {
  std::vector<std::string> all = ordered;
  auto current = db_.prepare("SELECT id FROM tasks WHERE parent_id = ? ORDER BY position, id");
  current.bind(1, parent_id);
  while (current.step())
    if (std::find(ordered.begin(), ordered.end(), current.text(0)) == ordered.end()) all.push_back(current.text(0));
  std::int64_t position = 0;
  for (const std::string& id : all) {
    db_.prepare("UPDATE tasks SET parent_id = ?, position = ?, updated_at = ? WHERE id = ?")
        .bind_all(parent_id, position++, storage::now_ms(), id)
        .run();
    // A top-level task that becomes a step loses its own shares, as it is now seen through its
    // parent's job.
    db_.prepare("DELETE FROM task_shares WHERE task_id = ?").bind(1, id).run();
  }
}

void TaskStore::add_wait(const std::string& task_id, const std::string& waits_on_id) {
  db_.prepare("INSERT OR IGNORE INTO task_waits (task_id, waits_on_id) VALUES (?, ?)").bind_all(task_id, waits_on_id).run();
}

void TaskStore::remove_wait(const std::string& task_id, const std::string& waits_on_id) {
  db_.prepare("DELETE FROM task_waits WHERE task_id = ? AND waits_on_id = ?").bind_all(task_id, waits_on_id).run();
}

std::vector<Share> TaskStore::shares(const std::string& root_id) {
  std::vector<Share> out;
  auto select = db_.prepare("SELECT user_id, profile_id, role, person FROM task_shares WHERE task_id = ? ORDER BY rowid");
  select.bind(1, root_id);
  while (select.step())
    out.push_back({select.text(0), select.text(1), select.text(2), person_from(storage::json_column(select.text(3)))});
  return out;
}

// An account has one share per task: sharing again replaces its profile, role and stored person
// instead of adding a second row.
void TaskStore::share(const std::string& root_id, const Share& share) {
  db_.prepare(
         "INSERT INTO task_shares (task_id, user_id, profile_id, role, person) VALUES (?, ?, ?, ?, ?)"
         " ON CONFLICT (task_id, user_id) DO UPDATE SET profile_id = excluded.profile_id, role = excluded.role,"
         " person = excluded.person")
      .bind_all(root_id, share.user_id, share.profile_id, share.role, stored_person(share.person).dump())
      .run();
}

void TaskStore::unshare(const std::string& root_id, const std::string& user_id) {
  db_.prepare("DELETE FROM task_shares WHERE task_id = ? AND user_id = ?").bind_all(root_id, user_id).run();
}

Line TaskStore::add_line(Line line) {
  line.at = storage::now_ms();
  line.id = crypto::new_ulid(line.at);
  auto insert = db_.prepare(
      "INSERT INTO task_lines (id, task_id, kind, by_person, author_user_id, audience, what, body, files, fields,"
      " value, at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  insert.bind_all(line.id, line.task_id, line.kind, stored_person(line.by).dump(),
                  line.by.is_velto ? std::nullopt : line.by.user_id, line.audience, line.what, line.body,
                  line.files.dump(), storage::json_text_or_null(line.fields), storage::json_text_or_null(line.value));
  insert.bind(12, line.at);
  insert.run();
  return line;
}

void TaskStore::ask(const std::string& task_id, const Person& by, const nlohmann::json& fields) {
  Line question;
  question.task_id = task_id;
  question.kind = "question";
  question.by = by;
  question.fields = fields;
  add_line(std::move(question));
}

// Changes the newest question in place. Its rowid stays, so an answer already given still counts;
// with no question the subquery is NULL and nothing is updated.
void TaskStore::set_question(const std::string& task_id, const nlohmann::json& fields) {
  db_.prepare(
         "UPDATE task_lines SET fields = ?1 WHERE rowid = (SELECT rowid FROM task_lines WHERE task_id = ?2"
         " AND kind = 'question' ORDER BY rowid DESC LIMIT 1)")
      .bind_all(fields.dump(), task_id)
      .run();
}

// The namespace is spelled out because the member hides the free function of the same name.
void TaskStore::atomically(const std::function<void()>& change) { tasks::atomically(db_, change); }

// Finds tasks for their holder only, steps included; a task merely shared with the caller gives
// nothing. The tree comes without conversation lines.
std::optional<TaskTree> TaskStore::find(const Owner& owner, const std::string& id) {
  auto select = db_.prepare(std::string("SELECT ") + kColumns +
                            " FROM tasks t WHERE t.id = ? AND t.user_id = ? AND t.profile_id = ?");
  select.bind_all(id, owner.user_id, owner.profile_id);
  if (!select.step()) return std::nullopt;
  return tree_of(read_row(select), false);
}

TaskList TaskStore::list(const Owner& owner, const TaskQuery& query) {
  TaskList out;
  Filter filter = board_filter(owner, query);

  // Runs before the category filter is added, so the counts show what every category would give
  // and not just the chosen ones.
  auto by_category = db_.prepare("SELECT COALESCE(t.category, 'none') AS slug, COUNT(*) FROM tasks t WHERE " +
                                 filter.where + " GROUP BY slug ORDER BY slug");
  filter.bind(by_category);
  while (by_category.step()) out.by_category.emplace_back(by_category.text(0), by_category.integer(1));

  add_category_filter(filter, query.categories);
  auto total = db_.prepare("SELECT COUNT(*) FROM tasks t WHERE " + filter.where);
  filter.bind(total);
  total.step();
  out.total = total.integer(0);

  auto page = db_.prepare(std::string("SELECT ") + kColumns + " FROM tasks t WHERE " + filter.where + " ORDER BY " +
                          order_by(query) + " LIMIT ? OFFSET ?");
  filter.bind(page);
  // LIMIT and OFFSET take the two numbers after the filter's values: 4 values put them at 5 and 6.
  const int next = static_cast<int>(filter.values.size()) + 1;
  page.bind(next, query.limit).bind(next + 1, query.offset);
  std::vector<Task> rows;
  while (page.step()) rows.push_back(read_row(page));
  for (Task& row : rows) out.items.push_back(tree_of(std::move(row), false));

  // The tab counts cover every open task, whatever the board is filtered by.
  auto counts = db_.prepare("SELECT"
                            " COALESCE(SUM(NOT " + kHeldUp + " AND t.pending_user_id = ?1), 0),"
                            " COALESCE(SUM(" + kHeldUp + "), 0),"
                            " COALESCE(SUM(NOT " + kHeldUp + " AND (t.pending_user_id IS NULL OR t.pending_user_id <> ?1)), 0)"
                            " FROM tasks t WHERE " + kVisible + " AND " + kOpen);
  counts.bind_all(owner.user_id, owner.profile_id);
  counts.step();
  // In the order selected: needs you, held up, working. COALESCE turns the NULL that SUM gives
  // over no rows into 0.
  out.counts = {counts.integer(0), counts.integer(1), counts.integer(2)};
  return out;
}

}  // namespace velto::tasks
