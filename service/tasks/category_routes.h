#pragma once
// /v1/agent/tasks/categories: the profile's task categories, listed, made from a label,
// renamed and removed (with ?into= to move their tasks).

#include "http/router.h"
#include "tasks/category_store.h"

namespace velto::tasks {

void register_category_routes(http::Router& router, storage::Database& db);

}  // namespace velto::tasks
