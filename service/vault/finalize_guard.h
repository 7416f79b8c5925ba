#pragma once
// Which upload sessions are being finalized right now. A finalize runs on a worker thread;
// while it does, a second finalize, a chunk or a cancel of the same session is refused
// with 409 "upload finalize in progress" instead of racing it.

#include <mutex>
#include <set>
#include <string>

namespace velto::vault {

inline constexpr const char* kFinalizeInProgress = "upload finalize in progress";

class FinalizeGuard {
 public:
  bool try_begin(const std::string& session_id) {
    std::lock_guard lock(mutex_);
    return running_.insert(session_id).second;
  }
  void end(const std::string& session_id) {
    std::lock_guard lock(mutex_);
    running_.erase(session_id);
  }
  bool running(const std::string& session_id) const {
    std::lock_guard lock(mutex_);
    return running_.count(session_id) != 0;
  }

 private:
  mutable std::mutex mutex_;
  std::set<std::string> running_;
};

// Holds a session for the life of a scope.
class FinalizeHold {
 public:
  FinalizeHold(FinalizeGuard& guard, std::string session_id) : guard_(guard), id_(std::move(session_id)) {}
  ~FinalizeHold() { guard_.end(id_); }
  FinalizeHold(const FinalizeHold&) = delete;
  FinalizeHold& operator=(const FinalizeHold&) = delete;

 private:
  FinalizeGuard& guard_;
  std::string id_;
};

}  // namespace velto::vault
