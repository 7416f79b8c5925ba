/*
 * Reads the switches by exact match and keeps every argument, known or not, in its original order.
 */
#include "launch_options.h"

#include <string_view>

#include "endpoints.h"

namespace velto {

BuildKind this_build() { return endpoints::kFlavour == "release" ? BuildKind::release : BuildKind::development; }

LaunchOptions LaunchOptions::parse(int argc, char** argv, BuildKind build) {
  LaunchOptions options;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    options.arguments.emplace_back(argument);
    // The program name is stored for the restart but is not examined as a switch.
    if (i == 0) continue;
    if (argument == "--dev") {
      // The build kind decides which one of the two flags "--dev" sets.
      options.dev = build == BuildKind::development;
      options.dev_ignored = build == BuildKind::release;
    }
    if (argument == "--automation") options.automation = true;
  }
  return options;
}

}  // namespace velto
