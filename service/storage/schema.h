#pragma once
// Creates or upgrades the tables; each schema version is one step, applied in order.

#include "storage/database.h"

namespace velto::storage {

void migrate(Database& db);

}  // namespace velto::storage
