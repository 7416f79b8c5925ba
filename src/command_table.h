#pragma once
// Every command the page can call, by name, with its arguments.
#include <vector>

#include "commands.h"
#include "shell_context.h"

namespace velto {

// `shell` must outlive the returned handlers.
std::vector<Command> command_table(ShellContext& shell);

}  // namespace velto
