// Platform workarounds apply only where they are needed and never override
// what the user set.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform_quirks.h"

namespace velto::platform_quirks {
namespace {

// Uses a map as the environment, so the variables of the test process are not touched. Lookup and
// setter share that map, and the result holds the starting entries plus whatever was added.
std::map<std::string, std::string> applied_to(const Machine& machine, std::map<std::string, std::string> env) {
  apply(
      machine, [&env](std::string_view name) { return env.contains(std::string(name)); },
      [&env](std::string_view name, std::string_view value) { env[std::string(name)] = std::string(value); });
  return env;
}

TEST(PlatformQuirks, NothingOnAnOrdinaryMachine) { EXPECT_TRUE(applied_to(Machine{}, {}).empty()); }

// Comparing the complete map also catches a workaround meant for the other machine.
TEST(PlatformQuirks, EachMachineGetsItsOwnWorkaround) {
  Machine nvidia;
  nvidia.nvidia_proprietary_driver = true;
  EXPECT_EQ(applied_to(nvidia, {}), (std::map<std::string, std::string>{{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}}));

  Machine virtualbox;
  virtualbox.virtualbox_guest = true;
  EXPECT_EQ(applied_to(virtualbox, {}),
            (std::map<std::string, std::string>{{"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}}));
}

// What counts is that the variable exists, not its value: "0" is kept although the workaround
// would set "1". The second workaround, which the user did not touch, is still applied.
TEST(PlatformQuirks, AVariableTheUserSetIsLeftAlone) {
  Machine machine;
  machine.nvidia_proprietary_driver = true;
  machine.virtualbox_guest = true;
  const auto env = applied_to(machine, {{"WEBKIT_DISABLE_DMABUF_RENDERER", "0"}});
  EXPECT_EQ(env, (std::map<std::string, std::string>{{"WEBKIT_DISABLE_DMABUF_RENDERER", "0"},
                                                     {"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}}));
}

}  // namespace
}  // namespace velto::platform_quirks
