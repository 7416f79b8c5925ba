#pragma once
// At most N of something held at once per key (an account, a caller): take a place before
// the work, give it back after. Used from the main loop only.

#include <map>
#include <string>

namespace velto::http {

class KeyedLimit {
 public:
  // A reference, so a limit changed at run time applies to the next admission.
  explicit KeyedLimit(const int& max_per_key) : max_(max_per_key) {}

  // Takes a place for `key`; false when all of its places are taken.
  bool admit(const std::string& key);
  void release(const std::string& key);
  int held_by(const std::string& key) const;

 private:
  const int& max_;
  std::map<std::string, int> held_;
};

}  // namespace velto::http
