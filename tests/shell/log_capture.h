#pragma once
// Collects what the shell logs while a test runs, at every level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace velto::testing {

class LogCapture {
 public:
  LogCapture() {
    const char* previous = std::getenv("VELTO_LOG");
    if (previous != nullptr) previous_ = previous;
    setenv("VELTO_LOG", "trace", 1);
    ::testing::internal::CaptureStderr();
  }
  ~LogCapture() {
    if (!finished_) ::testing::internal::GetCapturedStderr();
    restore();
  }

  // Stops capturing and returns the records, one per line.
  std::vector<std::string> lines() {
    finished_ = true;
    std::istringstream text(::testing::internal::GetCapturedStderr());
    restore();
    std::vector<std::string> out;
    for (std::string line; std::getline(text, line);) out.push_back(line);
    return out;
  }

 private:
  void restore() {
    if (previous_.empty()) {
      unsetenv("VELTO_LOG");
    } else {
      setenv("VELTO_LOG", previous_.c_str(), 1);
    }
  }
  std::string previous_;
  bool finished_ = false;
};

}  // namespace velto::testing
