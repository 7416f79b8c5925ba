#include "process_control.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "logging.h"

namespace velto {

void ProcessControl::exit(int code) {
  logging::info(logging::kApp, "exiting with code " + std::to_string(code));
  exit_code_ = code;
  gtk_main_quit();
}

Result<Unit> ProcessControl::restart() const {
  logging::info(logging::kApp, "restarting");
  std::vector<char*> argv;
  argv.reserve(arguments_.size() + 1);
  for (const std::string& argument : arguments_) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // /proc/self/exe is this very executable, even if it was started through a
  // relative path or a symlink that has changed since.
  execv("/proc/self/exe", argv.data());
  const std::string text = std::string("Could not restart Velto: ") + std::strerror(errno);
  logging::error(logging::kApp, text);
  return Result<Unit>::fail(text);
}

}  // namespace velto
