#pragma once
// Runs the real velto-service for a test: free ports, a temporary data folder, stopped
// (and the folder removed) when the object goes away.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velto::test {

class ServiceProcess {
 public:
  struct Config {
    bool dev = true;
    std::vector<std::string> extra_args;
    std::filesystem::path data_dir;  // a fresh temporary folder when empty
  };

  ServiceProcess() : ServiceProcess(Config{}) {}
  explicit ServiceProcess(Config config);
  ~ServiceProcess();
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  const std::string& api() const { return api_; }
  const std::string& web() const { return web_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  // The process id, for reading its use of descriptors and memory under /proc.
  pid_t pid() const { return pid_; }
  // Everything the service wrote to stderr so far.
  std::string log() const;
  // Stops the process but keeps the data folder (for restarts on the same data).
  void stop();
  // Kills the process at once (SIGKILL, no clean shutdown), keeping the data folder.
  void kill_now();

 private:
  pid_t pid_ = -1;
  std::filesystem::path data_dir_;
  std::filesystem::path log_file_;
  std::string api_;
  std::string web_;
};

}  // namespace velto::test
