#include "launch_options.h"

#include <string_view>

namespace velto {

LaunchOptions LaunchOptions::parse(int argc, char** argv) {
  LaunchOptions options;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    options.arguments.emplace_back(argument);
    if (i == 0) continue;
    if (argument == "--dev") options.dev = true;
    if (argument == "--automation") options.automation = true;
  }
  return options;
}

}  // namespace velto
