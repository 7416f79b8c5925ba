#include "agent/socket_limit.h"

namespace velto::agent {

bool SocketLimit::admit(const std::string& user_id) {
  int& count = open_[user_id];
  if (count >= max_) {
    if (count == 0) open_.erase(user_id);
    return false;
  }
  ++count;
  return true;
}

void SocketLimit::release(const std::string& user_id) {
  auto it = open_.find(user_id);
  if (it == open_.end()) return;
  if (--it->second <= 0) open_.erase(it);
}

int SocketLimit::open_for(const std::string& user_id) const {
  auto it = open_.find(user_id);
  return it == open_.end() ? 0 : it->second;
}

}  // namespace velto::agent
