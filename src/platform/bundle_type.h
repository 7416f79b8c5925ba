#pragma once
// How this copy of the program was installed: "deb" when it came from the
// velto-app Debian package, otherwise "none" (built from source, run in place).
#include <string>

namespace velto {

std::string detect_bundle_type();

}  // namespace velto
