#pragma once
// Builds the whole service from its options: data folder, database, signing key, route
// families and the two servers. Owns all of it for the life of the process.

#include <memory>

#include "app/options.h"

namespace velto::app {

class ServiceApp {
 public:
  // Throws std::runtime_error with a sentence for the user when it cannot start.
  explicit ServiceApp(const Options& options);
  ~ServiceApp();

  int api_port() const;
  int web_port() const;
  // Runs the main loop until SIGINT or SIGTERM.
  void run();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace velto::app
