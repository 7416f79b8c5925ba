#include "auth/rate_limiter.h"

#include <algorithm>

namespace velto::auth {

std::int64_t RateLimiter::wait_ms(const std::string& key, int limit, std::int64_t window_ms, std::int64_t now_ms) {
  std::lock_guard lock(mutex_);
  auto it = events_.find(key);
  if (it == events_.end()) return 0;
  auto& times = it->second.times;
  while (!times.empty() && times.front() <= now_ms - window_ms) times.pop_front();
  if (times.empty()) {
    events_.erase(it);
    return 0;
  }
  if (static_cast<int>(times.size()) < limit) return 0;
  // The oldest event that still counts has to leave the window.
  return times[times.size() - static_cast<std::size_t>(limit)] + window_ms - now_ms;
}

void RateLimiter::record(const std::string& key, std::int64_t now_ms, std::int64_t window_ms) {
  std::lock_guard lock(mutex_);
  // Keys tried once and never again (made-up addresses, say) would otherwise stay for good.
  // A sweep at most once a window keeps the cost of walking every key small.
  if (now_ms >= next_sweep_at_) {
    forget_until(now_ms);
    next_sweep_at_ = now_ms + window_ms;
  }
  Events& events = events_[key];
  events.times.push_back(now_ms);
  events.forget_at = std::max(events.forget_at, now_ms + window_ms);
}

std::size_t RateLimiter::tracked_keys() const {
  std::lock_guard lock(mutex_);
  return events_.size();
}

void RateLimiter::forget_until(std::int64_t now_ms) {
  std::erase_if(events_, [now_ms](const auto& entry) { return entry.second.forget_at <= now_ms; });
}

}  // namespace velto::auth
