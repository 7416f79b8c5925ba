// The cost of taking in a request body: the real ApiServer on its own main loop, fed POSTs
// of upload-chunk size over one kept-alive loopback connection, the route only counting the
// bytes it got, against the same bytes read by a bare socket into one reused buffer (what the
// loopback itself costs). bench/run-request-body prints the ratio for 1 MiB, the chunk size.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "auth/access_tokens.h"
#include "crypto/signing_key.h"
#include "http/api_server.h"
#include "http/router.h"

namespace {

constexpr int64_t kChunk = 1024 * 1024;

// ApiServer and its loop on a thread of their own, as in the service, where the main loop
// does nothing else while a body streams in.
class ServerThread {
 public:
  ServerThread() {
    std::promise<int> bound;
    std::future<int> port = bound.get_future();
    thread_ = std::thread([this, &bound] {
      g_main_context_push_thread_default(context_);
      velto::http::Router router;
      router.add("POST", "/bench/body", [](velto::http::Request& request) {
        return velto::http::Response::envelope({{"received", request.body.size()}});
      }, kChunk);
      velto::auth::AccessTokens tokens(velto::crypto::random_signing_key(),
                                       [](const std::string&, const std::string&) { return false; });
      velto::http::ApiServer server(router, tokens, nullptr);
      bound.set_value(server.listen("127.0.0.1", 0));
      g_main_loop_run(loop_);
      g_main_context_pop_thread_default(context_);
    });
    port_ = port.get();
  }
  ~ServerThread() {
    g_main_context_invoke(context_, [](gpointer loop) {
      g_main_loop_quit(static_cast<GMainLoop*>(loop));
      return G_SOURCE_REMOVE;
    }, loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  int port() const { return port_; }

 private:
  GMainContext* context_ = g_main_context_new();
  GMainLoop* loop_ = g_main_loop_new(context_, FALSE);
  std::thread thread_;
  int port_ = 0;
};

// The floor: one connection, each body read through one small reused buffer and answered
// with a fixed reply, no parsing beyond Content-Length. The buffer stays under malloc's mmap
// threshold so the baseline leaves the allocator as it found it for the service's runs.
class BareSocketThread {
 public:
  BareSocketThread() : listener_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(listener_, 1) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("cannot open the bare benchmark socket");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(accept(listener_, nullptr, nullptr)); });
  }
  ~BareSocketThread() {
    thread_.join();  // ends when the client closes its connection
    close(listener_);
  }
  int port() const { return port_; }

 private:
  static void serve(int fd) {
    static const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
    std::vector<char> body(64 * 1024);
    std::string head;
    char byte;
    while (true) {
      head.clear();
      while (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0) {
        if (recv(fd, &byte, 1, 0) != 1) {
          close(fd);
          return;
        }
        head.push_back(byte);
      }
      const std::size_t length_at = head.find("Content-Length: ");
      std::size_t left = length_at == std::string::npos ? 0 : std::strtoul(head.c_str() + length_at + 16, nullptr, 10);
      while (left > 0) {
        const ssize_t n = recv(fd, body.data(), std::min(left, body.size()), 0);
        if (n <= 0) {
          close(fd);
          return;
        }
        left -= static_cast<std::size_t>(n);
      }
      if (send(fd, reply.data(), reply.size(), 0) != static_cast<ssize_t>(reply.size())) {
        close(fd);
        return;
      }
    }
  }

  int listener_;
  std::thread thread_;
  int port_ = 0;
};

// A blocking HTTP/1.1 client on one connection: the client side stays as cheap as it can be,
// so the figure is the server's.
class Connection {
 public:
  explicit Connection(int port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot connect to the benchmark server");
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  ~Connection() { close(fd_); }

  // Sends the body, reads the reply and returns its status.
  int post(const std::string& body) {
    const std::string head = "POST /bench/body HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n";
    send_all(head);
    send_all(body);
    return read_reply();
  }

 private:
  void send_all(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, 0);
      if (n <= 0) throw std::runtime_error("the benchmark server closed the connection");
      sent += static_cast<std::size_t>(n);
    }
  }
  int read_reply() {
    std::string reply;
    std::size_t head_end;
    while ((head_end = reply.find("\r\n\r\n")) == std::string::npos) receive_more(reply);
    const std::size_t length_at = reply.find("Content-Length: ");
    if (length_at == std::string::npos || length_at > head_end) throw std::runtime_error("a reply without a length");
    const std::size_t length = std::strtoul(reply.c_str() + length_at + 16, nullptr, 10);
    while (reply.size() < head_end + 4 + length) receive_more(reply);
    return std::atoi(reply.c_str() + 9);  // "HTTP/1.1 200"
  }
  void receive_more(std::string& into) {
    char buffer[4096];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) throw std::runtime_error("the benchmark server closed the connection");
    into.append(buffer, static_cast<std::size_t>(n));
  }

  int fd_;
};

template <typename Server>
void post_bodies(benchmark::State& state) {
  Server server;
  {
    Connection connection(server.port());
    const std::string body(static_cast<std::size_t>(state.range(0)), 'v');
    for (auto _ : state) {
      if (connection.post(body) != 200) {
        state.SkipWithError("the server refused the body");
        break;
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void ApiServerBody(benchmark::State& state) { post_bodies<ServerThread>(state); }
void BareSocketBody(benchmark::State& state) { post_bodies<BareSocketThread>(state); }

// Real time: the server works on its own thread, which the benchmark thread's CPU time misses.
BENCHMARK(ApiServerBody)->Arg(64 * 1024)->Arg(kChunk)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSocketBody)->Arg(64 * 1024)->Arg(kChunk)->UseRealTime()->Repetitions(5)
    ->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// Keeps the median time of each 1 MiB run while printing as usual.
class MedianCollector : public benchmark::ConsoleReporter {
 public:
  MedianCollector() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred &&
          run.run_name.args == std::to_string(kChunk))
        ms_per_chunk[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ms_per_chunk;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianCollector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& t = reporter.ms_per_chunk;
  if (!t.count("ApiServerBody") || !t.count("BareSocketBody")) return 1;
  const double ratio = t.at("ApiServerBody") / t.at("BareSocketBody");
  std::printf("1 MiB request body over loopback: service %.2f ms (%.0f MB/s), bare socket %.2f ms (%.0f MB/s)\n",
              t.at("ApiServerBody"), 1.048576 / t.at("ApiServerBody") * 1000, t.at("BareSocketBody"),
              1.048576 / t.at("BareSocketBody") * 1000);
  // The service parses, routes and copies the body once, so about twice the bare read is
  // expected; a body re-copied as it grows cost over thirty times.
  std::printf("ratio service / bare socket: %.2f (target <= 4.00) %s\n", ratio, ratio <= 4.0 ? "ok" : "ABOVE TARGET");
  return 0;
}
