/*
 * Probes the machine, picks the quirks that fit and sets their environment variables. The choice
 * in apply() reaches the environment only through its two callbacks. The process-wide entry point
 * supplies real ones and logs what was applied; it has to run before the web process starts, since
 * that is when the variables are read.
 */
#include "platform_quirks.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "logging.h"

namespace velto::platform_quirks {

Machine Machine::detect() {
  // With an error code, exists() returns false instead of throwing, so a failed probe counts as
  // "not this machine".
  std::error_code error;
  Machine machine;
  machine.nvidia_proprietary_driver = std::filesystem::exists("/proc/driver/nvidia/version", error);
  machine.virtualbox_guest = std::filesystem::exists("/sys/module/vboxvideo", error);
  return machine;
}

std::vector<Quirk> all() { return {nvidia_dmabuf_quirk(), virtualbox_compositing_quirk()}; }

std::vector<Quirk> apply(const Machine& machine, const std::function<bool(std::string_view)>& is_set,
                         const std::function<void(std::string_view, std::string_view)>& set) {
  std::vector<Quirk> applied;
  for (const Quirk& quirk : all()) {
    if (!quirk.applies(machine) || is_set(quirk.variable)) continue;
    set(quirk.variable, quirk.value);
    applied.push_back(quirk);
  }
  return applied;
}

void apply_to_this_process() {
  // Presence is what counts: a variable the user set to an empty string also blocks the quirk.
  const auto is_set = [](std::string_view name) { return std::getenv(std::string(name).c_str()) != nullptr; };
  const auto set = [](std::string_view name, std::string_view value) {
    setenv(std::string(name).c_str(), std::string(value).c_str(), 0);
  };
  for (const Quirk& quirk : apply(Machine::detect(), is_set, set)) {
    logging::info(logging::kApp, "platform workaround: " + std::string(quirk.variable) + "=" +
                                     std::string(quirk.value) + " (" + std::string(quirk.why) + ")");
  }
}

}  // namespace velto::platform_quirks
