#pragma once
// The task categories each profile names for itself (a slug, a label, a description).
// Removing one moves its tasks into another category or leaves them without one.

#include <optional>
#include <string>
#include <vector>

#include "storage/database.h"
#include "tasks/task_store.h"

namespace velto::tasks {

struct Category {
  std::string slug;
  std::string label;
  std::optional<std::string> description;
};

class CategoryStore {
 public:
  explicit CategoryStore(storage::Database& db) : db_(db) {}

  std::vector<Category> list(const Owner& owner);
  std::optional<Category> find(const Owner& owner, const std::string& slug);
  // False when the profile has that slug already.
  bool add(const Owner& owner, const Category& category);
  void save(const Owner& owner, const Category& category);
  // Removes the category; its tasks (and steps) move to `into`, or to no category.
  void remove(const Owner& owner, const std::string& slug, const std::optional<std::string>& into);

 private:
  storage::Database& db_;
};

}  // namespace velto::tasks
