#pragma once
// What a running process holds, read from /proc: its open descriptors and its memory.

#include <sys/types.h>

namespace velto::test {

int open_descriptors(pid_t pid);
// Resident memory now and at its peak (VmRSS, VmHWM), in KiB; -1 when unreadable.
long resident_kib(pid_t pid);
long peak_resident_kib(pid_t pid);

}  // namespace velto::test
