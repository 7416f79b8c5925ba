/*
 * Reads the kernel's files under /proc afresh on each call and keeps no state; a process whose
 * files cannot be read gives -1.
 */
#include "process_usage.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace velto::test {

namespace {

long status_field_kib(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // The colon ties the match to the whole field name, and stol skips the padding and stops at the
  // unit: "VmRSS:   1234 kB" gives 1234.
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

}  // namespace

int open_descriptors(pid_t pid) {
  std::error_code ec;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end;
       it.increment(ec))
    ++count;
  return ec ? -1 : count;
}

long resident_kib(pid_t pid) { return status_field_kib(pid, "VmRSS"); }

long peak_resident_kib(pid_t pid) { return status_field_kib(pid, "VmHWM"); }

}  // namespace velto::test
