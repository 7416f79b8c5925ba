// Asset lookup per call: the generated perfect hash against std::unordered_map over the
// same keys (the table's own paths), in the same run. Prints the ratio; target <= 0.5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "asset_table.h"

namespace {

using velto::assets::Asset;

// Lookup keys live in their own memory (as request paths do), in a shuffled order.
const std::vector<std::string>& lookup_keys() {
  // Built once, on the first call, and shared by both benchmarks and by MedianCollector. The fixed
  // seed 42 gives both the same visiting order, so the ratio does not depend on a lucky shuffle.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (const Asset& a : velto::assets::all()) k.emplace_back(a.path);
    std::shuffle(k.begin(), k.end(), std::mt19937(42));
    return k;
  }();
  return keys;
}

void PerfectHashFind(benchmark::State& state) {
  const auto& keys = lookup_keys();
  // One iteration looks up every key once, which is why the item count is iterations times keys.
  for (auto _ : state)
    for (const std::string& key : keys) benchmark::DoNotOptimize(velto::assets::find(key));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}

void UnorderedMapFind(benchmark::State& state) {
  // Filled before the timed loop, so only lookups are measured. The values point at the table's
  // own entries.
  std::unordered_map<std::string_view, const Asset*> map;
  map.reserve(velto::assets::all().size());
  for (const Asset& a : velto::assets::all()) map.emplace(a.path, &a);
  const auto& keys = lookup_keys();
  for (auto _ : state)
    for (const std::string& key : keys) {
      const auto it = map.find(key);
      benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second);
    }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}

// The repetitions produce the "median" aggregate that MedianCollector picks out.
BENCHMARK(PerfectHashFind)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(UnorderedMapFind)->Repetitions(10)->ReportAggregatesOnly(true);

// Keeps the median time per lookup of each benchmark while printing as usual.
class MedianCollector : public benchmark::ConsoleReporter {
 public:
  MedianCollector() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
        ns_per_lookup[run.run_name.function_name] =
            run.GetAdjustedCPUTime() / static_cast<double>(lookup_keys().size());
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> ns_per_lookup;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Checked before any run, since zero keys would make the per-lookup division meaningless.
  if (velto::assets::all().empty()) {
    std::fputs("asset_lookup_bench: the asset table is empty; build the interface first\n", stderr);
    return 1;
  }
  MedianCollector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& t = reporter.ns_per_lookup;
  // A command-line filter can leave either benchmark out, and then there is no ratio to form.
  if (!t.count("PerfectHashFind") || !t.count("UnorderedMapFind")) return 1;
  // Below 1 means the perfect hash is faster: 6 ns against 15 ns gives 0.40. Missing the target
  // changes only the printed word, not the exit code.
  const double ratio = t.at("PerfectHashFind") / t.at("UnorderedMapFind");
  std::printf("asset lookup over %zu keys: perfect hash %.2f ns, std::unordered_map %.2f ns per call\n",
              lookup_keys().size(), t.at("PerfectHashFind"), t.at("UnorderedMapFind"));
  std::printf("ratio perfect hash / unordered_map: %.2f (target <= 0.50) %s\n", ratio,
              ratio <= 0.5 ? "ok" : "ABOVE TARGET");
  return 0;
}
