#pragma once
// Creates or upgrades the tables. The schema is a list of named steps, like numbered migration
// files; a database's user_version counts the steps it has had, and each start applies the
// rest in order, each step in its own transaction.

#include <span>
#include <string_view>

#include "storage/database.h"

namespace velto::storage {

struct SchemaStep {
  std::string_view name;  // "006_vault": its number and what it adds
  const char* sql;
};

// Every step, oldest first.
std::span<const SchemaStep> schema_steps();

void migrate(Database& db);

}  // namespace velto::storage
