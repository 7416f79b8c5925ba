#pragma once
// Plain POSIX file writing shared by the files the shell keeps for the user (Vault
// items opened in an application, the debug log): errors come back as the
// system's own sentence, never as an exception.
#include <string>
#include <string_view>

#include "result.h"

namespace velto::file_descriptor {

// The system's text for an errno value, e.g. "No space left on device".
std::string error_text(int error);

// Writes every byte to `fd` (short and interrupted writes are resumed), then
// closes it. `fd` is closed whatever happens.
Result<Unit> write_and_close(int fd, std::string_view bytes);

}  // namespace velto::file_descriptor
