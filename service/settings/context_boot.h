#pragma once
// What the agent is told about the user at the start of every reply: the profile it works
// for and the notes the user asked it to remember (table agent_notes). Empty while nothing
// has been remembered, so the client can say that nothing is on file yet.

#include <string>

#include "auth/profile_store.h"
#include "http/request.h"
#include "storage/database.h"

namespace velto::settings {

std::string profile_block(storage::Database& db, auth::ProfileStore& profiles, const http::AccessClaims& who);

}  // namespace velto::settings
