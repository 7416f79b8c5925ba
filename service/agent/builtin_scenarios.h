#pragma once
// Scenarios every local service knows, so interface tests can reach each failure without a
// scenarios folder. Their triggers are listed in service/README.md.

namespace velto::agent {

// A JSON array of scenario documents.
const char* builtin_scenarios_json();

}  // namespace velto::agent
