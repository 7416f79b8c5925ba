#pragma once
// Ending or restarting the program on the interface's request.
#include <string>
#include <vector>

#include "result.h"

namespace velto {

class ProcessControl {
 public:
  // The command line to start again with, as this run was started.
  explicit ProcessControl(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

  // Leaves the main loop; the program then exits with `code`.
  void exit(int code);
  int exit_code() const { return exit_code_; }

  // Replaces this process with a fresh start of the same executable and
  // arguments. Returns only when that fails.
  Result<Unit> restart() const;

 private:
  std::vector<std::string> arguments_;
  int exit_code_ = 0;
};

}  // namespace velto
