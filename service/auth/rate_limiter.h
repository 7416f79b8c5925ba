#pragma once
// Counts events per key (e.g. "code:ann@example.com") in a sliding window, in memory: a
// restart forgets them, which is fine for limits that only slow guessing down. Safe to use
// from the worker threads that check passwords.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace velto::auth {

class RateLimiter {
 public:
  // Milliseconds until the key may act again when it already has `limit` events inside the
  // window ending at `now_ms`; 0 when it may act now.
  std::int64_t wait_ms(const std::string& key, int limit, std::int64_t window_ms, std::int64_t now_ms);
  // Counts an event for `key`, which is forgotten once `window_ms` has passed without another.
  void record(const std::string& key, std::int64_t now_ms, std::int64_t window_ms);
  // How many keys are held (each address or client tried within about the last two windows).
  std::size_t tracked_keys() const;

 private:
  struct Events {
    std::deque<std::int64_t> times;
    std::int64_t forget_at = 0;
  };
  void forget_until(std::int64_t now_ms);

  mutable std::mutex mutex_;
  std::map<std::string, Events> events_;
  std::int64_t next_sweep_at_ = 0;
};

}  // namespace velto::auth
