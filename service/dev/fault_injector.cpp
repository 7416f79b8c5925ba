/*
 * Keeps a list of faults in the order they were added and hands them out one use at a time.
 */
#include "dev/fault_injector.h"

namespace velto::dev {

std::optional<FaultKind> fault_kind_from_name(const std::string& name) {
  if (name == "unauthorized_once") return FaultKind::kUnauthorizedOnce;
  if (name == "auth_unavailable") return FaultKind::kAuthUnavailable;
  if (name == "confirmation_required") return FaultKind::kConfirmationRequired;
  if (name == "delay") return FaultKind::kDelay;
  if (name == "drop") return FaultKind::kDrop;
  return std::nullopt;
}

std::optional<Fault> FaultInjector::take(const std::string& method, const std::string& path) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    // A plain text prefix: "/v1/a" also matches "/v1/ab".
    if (path.compare(0, it->path_prefix.size(), it->path_prefix) != 0) continue;
    if (it->method && *it->method != method) continue;
    Fault taken = *it;
    // With times at 2, the first take leaves 1 and the second erases the entry; the copy made
    // above survives that.
    if (--it->times <= 0) faults_.erase(it);
    return taken;
  }
  return std::nullopt;
}

}  // namespace velto::dev
