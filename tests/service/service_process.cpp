/*
 * Starts the service binary as a child process and tears it down again. The constructor makes a
 * scratch folder, forks, execs the binary and blocks until its first stdout line gives the two
 * bound addresses. stop() and kill_now() signal the child and wait for it, then set pid_ to -1, so
 * a later call, the destructor's included, sends no second signal.
 */
#include "service_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace velto::test {

namespace {

std::filesystem::path make_temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velto-service-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

ServiceProcess::ServiceProcess(Config config) {
  const std::filesystem::path scratch = make_temp_dir();
  if (config.data_dir.empty()) {
    data_dir_ = scratch / "data";
  } else {
    data_dir_ = config.data_dir;
  }
  // The log sits in the scratch folder even when the caller supplies the data folder, so log_file_
  // is enough for the destructor to find what to remove.
  log_file_ = scratch / "service.log";

  std::vector<std::string> args = {VELTO_SERVICE_BINARY, "--port", "0", "--web-port", "0", "--data", data_dir_.string()};
  if (config.dev) args.push_back("--dev");
  args.insert(args.end(), config.extra_args.begin(), config.extra_args.end());

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    int log = open(log_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(log, STDERR_FILENO);
    close(out[0]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent gives up its copy of the write end; with it open, the read loop would block forever
  // if the child exited without printing a line.
  close(out[1]);
  // The first stdout line names the bound ports.
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  close(out[0]);
  std::smatch m;
  if (!std::regex_search(line, m, std::regex(R"(api=(\S+) web=(\S+))"))) {
    // A constructor that throws gets no destructor call, so the child is stopped here.
    stop();
    throw std::runtime_error("velto-service did not start: " + log());
  }
  api_ = m[1];
  web_ = m[2];
}

void ServiceProcess::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

void ServiceProcess::kill_now() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

ServiceProcess::~ServiceProcess() {
  stop();
  std::error_code ec;
  std::filesystem::remove_all(log_file_.parent_path(), ec);  // the log, and the data unless given
}

std::string ServiceProcess::log() const {
  std::ifstream in(log_file_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace velto::test
