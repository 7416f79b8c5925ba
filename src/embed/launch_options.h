#pragma once
// What the command line asks of this run.
#include <string>
#include <vector>

namespace velto {

struct LaunchOptions {
  bool dev = false;         // --dev: load the interface from the development server on port 1420
  bool automation = false;  // --automation: let WebKitWebDriver drive the window
  std::vector<std::string> arguments;  // the whole command line, for a restart

  static LaunchOptions parse(int argc, char** argv);
};

}  // namespace velto
