#pragma once
// The commands that work on the user's files: opening a vault item in the
// application the desktop associates with its type, and reading, appending to,
// clearing and locating the rotating debug log. File work never runs on the main
// loop.
//
// They answer a plain callback instead of a Reply, so tests and benchmarks run
// exactly what the page runs. Each reads its arguments at once (a bad argument
// calls `done` before returning), does its file work on a worker thread and then
// calls `done` on the main loop. Debug-log commands run one after another in the
// order they were called; so do vault writes. The command table binds them to
// their names.
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "bridge_types.h"
#include "result.h"

namespace velto::file_commands {

using Answer = Result<nlohmann::json>;
using Done = std::function<void(Answer)>;
// Called on a worker thread, once the item is written.
using Opener = std::function<Result<Unit>(const std::filesystem::path&)>;

// vault_commands.cpp
void open_vault_item_in_app(const Args& args, Opener open, Done done);

// debug_log_commands.cpp
void read_debug_log_tail(const Args& args, Done done);
void append_debug_log_lines(const Args& args, Done done);
void clear_debug_log_files(const Args& args, Done done);
void debug_log_file_path(const Args& args, Done done);

}  // namespace velto::file_commands
