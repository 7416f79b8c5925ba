// Reading the command line: only a development build may switch to the
// development server, whatever else the line holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch_options.h"

namespace velto {
namespace {

LaunchOptions parse(std::vector<std::string> line, BuildKind build) {
  std::vector<char*> argv;
  for (std::string& argument : line) argv.push_back(argument.data());
  return LaunchOptions::parse(static_cast<int>(argv.size()), argv.data(), build);
}

TEST(LaunchOptions, DevServerOnlyInADevelopmentBuild) {
  struct Case {
    std::vector<std::string> line;
    BuildKind build;
    bool dev;
    bool dev_ignored;
    bool automation;
  };
  const Case cases[] = {
      {{"velto"}, BuildKind::development, false, false, false},
      {{"velto", "--dev"}, BuildKind::development, true, false, false},
      {{"velto", "--automation", "--dev"}, BuildKind::development, true, false, true},
      {{"velto"}, BuildKind::release, false, false, false},
      {{"velto", "--dev"}, BuildKind::release, false, true, false},
      {{"velto", "--dev", "--automation"}, BuildKind::release, false, true, true},
      // The program's own name is never an option, even when it reads like one.
      {{"--dev"}, BuildKind::development, false, false, false},
  };
  for (const Case& c : cases) {
    const LaunchOptions options = parse(c.line, c.build);
    const std::string label = testing::PrintToString(c.line) + (c.build == BuildKind::release ? " release" : " dev");
    EXPECT_EQ(options.dev, c.dev) << label;
    EXPECT_EQ(options.dev_ignored, c.dev_ignored) << label;
    EXPECT_EQ(options.automation, c.automation) << label;
    // A restart repeats the line exactly as given, ignored options included.
    EXPECT_EQ(options.arguments, c.line) << label;
  }
}

}  // namespace
}  // namespace velto
