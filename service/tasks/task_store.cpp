#include "tasks/task_store.h"

#include <algorithm>
#include <stdexcept>
#include <variant>

#include "crypto/ulid.h"
#include "storage/json_column.h"
#include "storage/like_pattern.h"
#include "storage/timestamps.h"

namespace velto::tasks {

namespace {

constexpr const char* kColumns =
    "t.id, t.parent_id, t.title, t.description, t.state, t.priority, t.category, t.due_at, t.repeat, t.creator, "
    "t.assignee, t.finished_at, t.created_at, t.updated_at";

const std::string kOpen = std::string("t.state NOT IN ") + kFinishedStatesSql;
const std::string kHeldUp = std::string(
                                "EXISTS (SELECT 1 FROM task_waits w JOIN tasks o ON o.id = w.waits_on_id"
                                " WHERE w.task_id = t.id AND o.state NOT IN ") +
                            kFinishedStatesSql + ")";

// The SQL text of a list query is put together from the fixed fragments above and "?"
// placeholders only; every value the caller sent travels in `values`.
struct Filter {
  std::string where;
  std::vector<std::variant<std::string, std::int64_t>> values;

  void add(const std::string& clause) { where += " AND " + clause; }
  template <typename T>
  void value(T v) { values.emplace_back(std::move(v)); }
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
  return t;
}

// Tab, search, people and agent filters: everything but the category, which the per-category
// counts must leave out.
Filter board_filter(const Owner& owner, const TaskQuery& q) {
  Filter f;
  f.where = "t.user_id = ? AND t.profile_id = ? AND t.parent_id IS NULL";
  f.value(owner.user_id);
  f.value(owner.profile_id);
  switch (q.tab) {
    case Tab::kAll: f.add(kOpen); break;
    case Tab::kFinished: f.add("NOT (" + kOpen + ")"); break;
    case Tab::kNeedsYou:
      f.add(kOpen + " AND NOT " + kHeldUp + " AND t.pending_user_id = ?");
      f.value(owner.user_id);
      break;
    case Tab::kWorking:
      f.add(kOpen + " AND NOT " + kHeldUp + " AND (t.pending_user_id IS NULL OR t.pending_user_id <> ?)");
      f.value(owner.user_id);
      break;
  }
  if (!q.search.empty()) {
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
  db_.exec("BEGIN IMMEDIATE");
  try {
    auto insert = db_.prepare(
        "INSERT INTO tasks (id, user_id, profile_id, parent_id, position, title, description, state, priority, "
        "category, due_at, repeat, creator, assignee, pending_user_id, pending_is_velto, finished_at, created_at, "
        "updated_at) VALUES (?1, ?2, ?3, ?4,"
        " (SELECT COUNT(*) FROM tasks WHERE parent_id IS ?4 AND user_id = ?2 AND profile_id = ?3),"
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
    for (const std::string& id : waiting_on)
      db_.prepare("INSERT OR IGNORE INTO task_waits (task_id, waits_on_id) VALUES (?, ?)").bind_all(t.id, id).run();
    db_.exec("COMMIT");
  } catch (...) {
    db_.exec("ROLLBACK");
    throw;
  }
  return t;
}

TaskTree TaskStore::tree_of(Task task) {
  TaskTree tree;
  auto steps = db_.prepare(std::string("SELECT ") + kColumns + " FROM tasks t WHERE t.parent_id = ? ORDER BY t.position, t.id");
  steps.bind(1, task.id);
  while (steps.step()) tree.steps.push_back(tree_of(read_row(steps)));
  auto waits = db_.prepare(
      "SELECT o.id, o.title, o.state FROM task_waits w JOIN tasks o ON o.id = w.waits_on_id WHERE w.task_id = ?"
      " ORDER BY o.created_at, o.id");
  waits.bind(1, task.id);
  while (waits.step()) tree.waiting_on.push_back({waits.text(0), waits.text(1), waits.text(2)});
  tree.task = std::move(task);
  return tree;
}

std::optional<TaskTree> TaskStore::find(const Owner& owner, const std::string& id) {
  auto select = db_.prepare(std::string("SELECT ") + kColumns +
                            " FROM tasks t WHERE t.id = ? AND t.user_id = ? AND t.profile_id = ?");
  select.bind_all(id, owner.user_id, owner.profile_id);
  if (!select.step()) return std::nullopt;
  return tree_of(read_row(select));
}

TaskList TaskStore::list(const Owner& owner, const TaskQuery& query) {
  TaskList out;
  Filter filter = board_filter(owner, query);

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
  const int next = static_cast<int>(filter.values.size()) + 1;
  page.bind(next, query.limit).bind(next + 1, query.offset);
  std::vector<Task> rows;
  while (page.step()) rows.push_back(read_row(page));
  for (Task& row : rows) out.items.push_back(tree_of(std::move(row)));

  // The tab counts cover every open task, whatever the board is filtered by.
  auto counts = db_.prepare("SELECT"
                            " COALESCE(SUM(NOT " + kHeldUp + " AND t.pending_user_id = ?3), 0),"
                            " COALESCE(SUM(" + kHeldUp + "), 0),"
                            " COALESCE(SUM(NOT " + kHeldUp + " AND (t.pending_user_id IS NULL OR t.pending_user_id <> ?3)), 0)"
                            " FROM tasks t WHERE t.user_id = ?1 AND t.profile_id = ?2 AND t.parent_id IS NULL AND " + kOpen);
  counts.bind_all(owner.user_id, owner.profile_id, owner.user_id);
  counts.step();
  out.counts = {counts.integer(0), counts.integer(1), counts.integer(2)};
  return out;
}

}  // namespace velto::tasks
