#pragma once
// Every command the page can call, by name, with its arguments.
#include <vector>

#include "bridge_types.h"
#include "shell_context.h"

namespace velto {

// `shell` must outlive the returned handlers.
std::vector<Command> command_table(ShellContext& shell);

// The file commands of that table on their own: they need no shell.
std::vector<Command> file_command_table();

}  // namespace velto
