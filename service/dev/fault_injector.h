#pragma once
// Faults the client must survive, injected on chosen paths for tests (--dev only): a refused
// token, an unavailable sign-in service, a demand to confirm identity, a slow reply, a
// dropped connection.

#include <optional>
#include <string>
#include <vector>

namespace velto::dev {

enum class FaultKind { kUnauthorizedOnce, kAuthUnavailable, kConfirmationRequired, kDelay, kDrop };

struct Fault {
  std::string path_prefix;
  std::optional<std::string> method;  // any method when absent
  FaultKind kind = FaultKind::kDelay;
  int times = 1;
  std::optional<int> retry_after_seconds;
  int delay_ms = 500;
};

std::optional<FaultKind> fault_kind_from_name(const std::string& name);

class FaultInjector {
 public:
  void add(Fault fault) { faults_.push_back(std::move(fault)); }
  void clear() { faults_.clear(); }
  // The first fault matching this request, with one of its uses spent.
  std::optional<Fault> take(const std::string& method, const std::string& path);

 private:
  std::vector<Fault> faults_;
};

}  // namespace velto::dev
