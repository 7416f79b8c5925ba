#pragma once
// Workarounds for WebKitGTK trouble on particular machines (a blank or black
// window on some GPU drivers). Each lives in its own platform_quirks_*.cpp,
// says when it applies, and sets an environment variable the web process
// reads at start. A variable the user already set is never overridden.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velto::platform_quirks {

// Facts about the machine the quirks decide on, gathered once.
struct Machine {
  bool nvidia_proprietary_driver = false;  // /proc/driver/nvidia/version exists
  bool virtualbox_guest = false;           // the vboxvideo kernel module is loaded
  static Machine detect();
};

struct Quirk {
  std::string_view why;       // logged when applied
  std::string_view variable;  // environment variable to set
  std::string_view value;
  bool (*applies)(const Machine&);
};

// One per platform_quirks_*.cpp.
Quirk nvidia_dmabuf_quirk();
Quirk virtualbox_compositing_quirk();

std::vector<Quirk> all();

// Applies every quirk that fits `machine`, skipping variables already present
// in the environment (as read through `is_set`). Returns what it applied.
std::vector<Quirk> apply(const Machine& machine, const std::function<bool(std::string_view)>& is_set,
                         const std::function<void(std::string_view, std::string_view)>& set);

// Detects the machine and applies to this process's environment.
void apply_to_this_process();

}  // namespace velto::platform_quirks
