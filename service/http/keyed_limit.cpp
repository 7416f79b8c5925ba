/*
 * Counts held places in a map that keeps only keys holding at least one.
 */
#include "http/keyed_limit.h"

namespace velto::http {

bool KeyedLimit::admit(const std::string& key) {
  int& count = held_[key];
  if (count >= max_) {
    // The lookup above inserted a zero entry, removed here when the limit admits nobody.
    if (count == 0) held_.erase(key);
    return false;
  }
  ++count;
  return true;
}

void KeyedLimit::release(const std::string& key) {
  auto it = held_.find(key);
  if (it == held_.end()) return;
  if (--it->second <= 0) held_.erase(it);
}

int KeyedLimit::held_by(const std::string& key) const {
  auto it = held_.find(key);
  return it == held_.end() ? 0 : it->second;
}

}  // namespace velto::http
