/*
 * Keeps categories in task_categories, keyed by user, profile and slug. Reads, updates and deletes
 * filter on both owner ids, so a profile reaches only its own rows. Tasks name their category by
 * slug, which is why remove() has to change the tasks table as well.
 */
#include "tasks/category_store.h"

#include "storage/timestamps.h"
#include "tasks/savepoint.h"

namespace velto::tasks {

std::vector<Category> CategoryStore::list(const Owner& owner) {
  std::vector<Category> out;
  // Labels sort without regard to ASCII case; the slug settles ties, so the order is stable.
  auto select = db_.prepare(
      "SELECT slug, label, description FROM task_categories WHERE user_id = ? AND profile_id = ?"
      " ORDER BY label COLLATE NOCASE, slug");
  select.bind_all(owner.user_id, owner.profile_id);
  while (select.step()) out.push_back({select.text(0), select.text(1), select.optional_text(2)});
  return out;
}

std::optional<Category> CategoryStore::find(const Owner& owner, const std::string& slug) {
  auto select = db_.prepare(
      "SELECT slug, label, description FROM task_categories WHERE user_id = ? AND profile_id = ? AND slug = ?");
  select.bind_all(owner.user_id, owner.profile_id, slug);
  if (!select.step()) return std::nullopt;
  return Category{select.text(0), select.text(1), select.optional_text(2)};
}

bool CategoryStore::add(const Owner& owner, const Category& c) {
  // Looking first lets a taken slug come back as false, with the existing row untouched.
  if (find(owner, c.slug)) return false;
  db_.prepare(
         "INSERT INTO task_categories (user_id, profile_id, slug, label, description, created_at)"
         " VALUES (?, ?, ?, ?, ?, ?)")
      .bind_all(owner.user_id, owner.profile_id, c.slug, c.label, c.description, storage::now_ms())
      .run();
  return true;
}

void CategoryStore::save(const Owner& owner, const Category& c) {
  // The slug only selects the row and is not changed; when no row matches, nothing is written or
  // reported.
  db_.prepare("UPDATE task_categories SET label = ?, description = ? WHERE user_id = ? AND profile_id = ? AND slug = ?")
      .bind_all(c.label, c.description, owner.user_id, owner.profile_id, c.slug)
      .run();
}

void CategoryStore::remove(const Owner& owner, const std::string& slug, const std::optional<std::string>& into) {
  // Both statements take effect or neither does, so a failed delete also undoes the move of the
  // tasks.
  atomically(db_, [&] {
    db_.prepare("UPDATE tasks SET category = ? WHERE user_id = ? AND profile_id = ? AND category = ?")
        .bind_all(into, owner.user_id, owner.profile_id, slug)
        .run();
    db_.prepare("DELETE FROM task_categories WHERE user_id = ? AND profile_id = ? AND slug = ?")
        .bind_all(owner.user_id, owner.profile_id, slug)
        .run();
  });
}

}  // namespace velto::tasks
