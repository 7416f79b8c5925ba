#pragma once
// Start-up: build the context, register the facilities and the command
// handler, open the window "main" on the interface, and run until it closes.

namespace velto {

// Returns the process's exit status.
int run_app(int argc, char** argv);

}  // namespace velto
