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
  void record(const std::string& key, std::int64_t now_ms);

 private:
  std::mutex mutex_;
  std::map<std::string, std::deque<std::int64_t>> events_;
};

}  // namespace velto::auth
