#pragma once
// Runs a change as one unit inside whatever transaction is open: everything it wrote stays,
// or (when it throws) nothing does. Savepoints nest, so a unit may call another.

#include <functional>

#include "storage/database.h"

namespace velto::tasks {

inline void atomically(storage::Database& db, const std::function<void()>& change) {
  db.exec("SAVEPOINT task_change");
  try {
    change();
  } catch (...) {
    db.exec("ROLLBACK TO task_change");
    db.exec("RELEASE task_change");
    throw;
  }
  db.exec("RELEASE task_change");
}

}  // namespace velto::tasks
