#pragma once
// A SQLite database as bytes, for handing over as a file: `fill` writes it (its own SQL, values
// bound) into a fresh database in a temporary file, which is read back and removed. The
// database is left in rollback-journal mode, so a reader without shared memory (a browser's
// in-memory SQLite) can open it.

#include <functional>
#include <string>

#include "storage/database.h"

namespace velto::formats {

std::string sqlite_file_of(const std::function<void(storage::Database&)>& fill);

}  // namespace velto::formats
