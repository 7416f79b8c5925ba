// How long the file-heavy native commands take, and how long they hold up the main
// loop while they run: a 1 ms timer ticks on the loop and the largest gap between two
// ticks is the longest time the window could not paint or take input. Each command
// runs through the same entry point the page's calls use (arguments read from a
// JavaScript object, work on a worker thread, answer on the main loop); the
// "on_main_loop" variants read the same arguments and do the same file work directly
// on the loop, as a baseline.
#include <benchmark/benchmark.h>
#include <jsc/jsc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "argument_readers.h"
#include "bytes_argument.h"
#include "debug_log.h"
#include "file_commands.h"
#include "local_files.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A scratch HOME and XDG_DATA_HOME for the whole run, removed at exit.
const fs::path& scratch() {
  static const fs::path path = [] {
    std::string pattern = (fs::temp_directory_path() / "velto-native-bench-XXXXXX").string();
    fs::path made = mkdtemp(pattern.data());
    setenv("HOME", (made / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (made / "data").c_str(), 1);
    setenv("VELTO_LOG", "warn", 1);  // one info record per open would only add noise
    std::atexit([] { fs::remove_all(scratch()); });
    return made;
  }();
  return path;
}

JSCContext* js() {
  static JSCContext* context = jsc_context_new();
  return context;
}

velto::Args args_from(const char* object_literal) {
  // Kept alive for the whole run: the Args only borrow it.
  return velto::Args(jsc_context_evaluate(js(), object_literal, -1));
}

struct Measurement {
  double wall_s = 0;
  double longest_stall_ms = 0;
};

// Runs `start` from inside the main loop and waits for it to call `finished`,
// ticking a 1 ms timer alongside.
Measurement measure(const std::function<void(std::function<void()> finished)>& start) {
  struct Probe {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    const std::function<void(std::function<void()>)>* start;
    Clock::time_point began, last_tick, ended;
    double longest_gap_ms = 0;
    void note_tick(Clock::time_point now) {
      longest_gap_ms = std::max(longest_gap_ms, std::chrono::duration<double, std::milli>(now - last_tick).count());
      last_tick = now;
    }
  } probe;
  probe.start = &start;
  probe.last_tick = Clock::now();

  const guint ticker = g_timeout_add(1, [](gpointer p) -> gboolean {
    static_cast<Probe*>(p)->note_tick(Clock::now());
    return G_SOURCE_CONTINUE;
  }, &probe);
  g_idle_add([](gpointer p) -> gboolean {
    auto* probe = static_cast<Probe*>(p);
    probe->began = Clock::now();
    (*probe->start)([probe] {
      probe->ended = Clock::now();
      g_main_loop_quit(probe->loop);
    });
    return G_SOURCE_REMOVE;
  }, &probe);
  g_main_loop_run(probe.loop);
  probe.note_tick(Clock::now());  // the answer itself ran on the loop after the last tick
  g_source_remove(ticker);
  g_main_loop_unref(probe.loop);
  return {std::chrono::duration<double>(probe.ended - probe.began).count(), probe.longest_gap_ms};
}

// Stalls: the median over the iterations of each one's longest stall (robust against
// a busy machine descheduling the loop now and then), and the worst of them.
void report(benchmark::State& state, std::vector<double> longest_stalls_ms, double bytes_per_iteration = 0) {
  std::sort(longest_stalls_ms.begin(), longest_stalls_ms.end());
  state.counters["stall_median_ms"] = longest_stalls_ms[longest_stalls_ms.size() / 2];
  state.counters["stall_worst_ms"] = longest_stalls_ms.back();
  if (bytes_per_iteration > 0) {
    state.SetBytesProcessed(static_cast<int64_t>(bytes_per_iteration * static_cast<double>(state.iterations())));
  }
}

constexpr std::size_t kVaultBytes = 50u * 1024 * 1024;
constexpr const char* kLogLine =
    R"({"id":"6f1c0f3e-8d1b-4c55-9b0e-2a8b1e0c9d44","kind":"network-request","timestamp":"2025-01-01T12:00:00.000Z","transport":"http","url":"http://127.0.0.1:8686/api/agent/sessions","method":"GET","status":200,"outcome":"success","message":"OK","durationMs":12.34})";

std::string log_lines_literal() {
  return std::string("({lines: Array.from({length: 10000}, () => ") + "JSON.stringify(" + kLogLine + "))})";
}

void BM_OpenVaultItem50MB(benchmark::State& state) {
  scratch();
  const velto::Args args =
      args_from("({itemId: '01JBENCH', name: 'large.pdf', bytes: {$veltoBytes: new Uint8Array(50 * 1024 * 1024).fill(7).toBase64()}})");
  const velto::file_commands::Opener no_opener = [](const fs::path&) { return velto::Result<velto::Unit>(velto::Unit{}); };
  std::vector<double> stalls;
  for (auto _ : state) {
    const Measurement m = measure([&](std::function<void()> finished) {
      velto::file_commands::open_vault_item_in_app(args, no_opener, [finished](velto::Result<nlohmann::json> answer) {
        if (!answer.ok()) std::abort();
        finished();
      });
    });
    state.SetIterationTime(m.wall_s);
    stalls.push_back(m.longest_stall_ms);
  }
  report(state, stalls, kVaultBytes);
}
BENCHMARK(BM_OpenVaultItem50MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OpenVaultItem50MB_on_main_loop(benchmark::State& state) {
  const fs::path home = scratch() / "home";
  const velto::Args args =
      args_from("({itemId: '01JBENCH', name: 'large.pdf', bytes: {$veltoBytes: new Uint8Array(50 * 1024 * 1024).fill(7).toBase64()}})");
  std::vector<double> stalls;
  for (auto _ : state) {
    const Measurement m = measure([&](std::function<void()> finished) {
      auto source = velto::arguments::bytes(args, "bytes");
      std::vector<std::uint8_t> content(source.value().size());
      if (!source.value().copy_to(content).ok()) std::abort();
      if (!velto::local_files::write_vault_item(home, "01JBENCH", "large.pdf", content).ok()) std::abort();
      finished();
    });
    state.SetIterationTime(m.wall_s);
    stalls.push_back(m.longest_stall_ms);
  }
  report(state, stalls, kVaultBytes);
}
BENCHMARK(BM_OpenVaultItem50MB_on_main_loop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_AppendDebugLog10000Lines(benchmark::State& state) {
  scratch();
  const velto::Args args = args_from(log_lines_literal().c_str());
  std::vector<double> stalls;
  for (auto _ : state) {
    const Measurement m = measure([&](std::function<void()> finished) {
      velto::file_commands::append_debug_log_lines(args, [finished](velto::Result<nlohmann::json> answer) {
        if (!answer.ok()) std::abort();
        finished();
      });
    });
    state.SetIterationTime(m.wall_s);
    stalls.push_back(m.longest_stall_ms);
  }
  report(state, stalls, 10000.0 * (std::char_traits<char>::length(kLogLine) + 1));
}
BENCHMARK(BM_AppendDebugLog10000Lines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_AppendDebugLog10000Lines_on_main_loop(benchmark::State& state) {
  scratch();
  const velto::DebugLog log = velto::DebugLog::for_current_user().value();
  const velto::Args args = args_from(log_lines_literal().c_str());
  std::vector<double> stalls;
  for (auto _ : state) {
    const Measurement m = measure([&](std::function<void()> finished) {
      if (!log.append(velto::arguments::text_list(args, "lines").value()).ok()) std::abort();
      finished();
    });
    state.SetIterationTime(m.wall_s);
    stalls.push_back(m.longest_stall_ms);
  }
  report(state, stalls, 10000.0 * (std::char_traits<char>::length(kLogLine) + 1));
}
BENCHMARK(BM_AppendDebugLog10000Lines_on_main_loop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The log at its largest: a full current file and four full archives (2.5 MB).
void BM_ReadDebugLogTail500(benchmark::State& state) {
  scratch();
  const velto::DebugLog log = velto::DebugLog::for_current_user().value();
  (void)log.clear();
  const std::vector<std::string> lines(velto::DebugLog::kRotateAtBytes / std::char_traits<char>::length(kLogLine) + 1,
                                       kLogLine);
  for (int file = 0; file <= velto::DebugLog::kArchives; ++file) (void)log.append(lines);
  const velto::Args args = args_from("({maxLines: 500})");
  std::vector<double> stalls;
  for (auto _ : state) {
    const Measurement m = measure([&](std::function<void()> finished) {
      velto::file_commands::read_debug_log_tail(args, [finished](velto::Result<nlohmann::json> answer) {
        if (!answer.ok() || answer.value().size() != 500) std::abort();
        finished();
      });
    });
    state.SetIterationTime(m.wall_s);
    stalls.push_back(m.longest_stall_ms);
  }
  report(state, stalls);
}
BENCHMARK(BM_ReadDebugLogTail500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
