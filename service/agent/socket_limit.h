#pragma once
// At most N chat sockets per account: one per window or tab, and a few spare for reconnects
// that overlap the close of the old socket. The next one is closed with 4429.

#include <string>

#include "http/keyed_limit.h"

namespace velto::agent {

class SocketLimit {
 public:
  explicit SocketLimit(const int& max_per_user) : places_(max_per_user) {}

  // Takes a place for the user; false when all are taken.
  bool admit(const std::string& user_id);
  void release(const std::string& user_id);
  int open_for(const std::string& user_id) const;

 private:
  http::KeyedLimit places_;
};

}  // namespace velto::agent
