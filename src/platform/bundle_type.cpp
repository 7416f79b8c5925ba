#include "bundle_type.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "identity.h"

namespace velto {

std::string detect_bundle_type() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "none";
  // dpkg lists every file a package installed; our executable must be among them.
  std::ifstream owned("/var/lib/dpkg/info/" + std::string(identity::kPackageName) + ".list");
  std::string line;
  while (std::getline(owned, line)) {
    if (line == executable.string()) return "deb";
  }
  return "none";
}

}  // namespace velto
