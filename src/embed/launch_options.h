#pragma once
// What the command line asks of this run.
#include <string>
#include <vector>

namespace velto {

// A release build is one made with the "release" endpoints; every other flavour
// is a development build. Only a development build may load the interface from
// the development server: a release build that did would give whatever answers
// on that local port the bridge and its native commands.
enum class BuildKind { development, release };
BuildKind this_build();

struct LaunchOptions {
  bool dev = false;          // --dev: load the interface from the development server on port 1420
  bool dev_ignored = false;  // --dev was given to a release build, which ignores it
  bool automation = false;   // --automation: let WebKitWebDriver drive the window
  std::vector<std::string> arguments;  // the whole command line, for a restart

  static LaunchOptions parse(int argc, char** argv, BuildKind build = this_build());
};

}  // namespace velto
