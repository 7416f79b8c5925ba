#include "auth/rate_limiter.h"

namespace velto::auth {

std::int64_t RateLimiter::wait_ms(const std::string& key, int limit, std::int64_t window_ms, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  auto it = events_.find(key);
  if (it == events_.end()) return 0;
  auto& times = it->second;
  while (!times.empty() && times.front() <= now_ms - window_ms) times.pop_front();
  if (times.empty()) {
    events_.erase(it);
    return 0;
  }
  if (static_cast<int>(times.size()) < limit) return 0;
  // The oldest event that still counts has to leave the window.
  return times[times.size() - static_cast<std::size_t>(limit)] + window_ms - now_ms;
}

void RateLimiter::record(const std::string& key, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  events_[key].push_back(now_ms);
}

}  // namespace velto::auth
