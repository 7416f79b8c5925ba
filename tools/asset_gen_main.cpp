// velto-asset-gen: turns the interface build folder into a compiled asset table.
//   velto-asset-gen <dist-folder> <output-folder> <name> [--quality N] [--jobs N]
#include <sodium.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <thread>

#include "packed_table.h"
#include "table_writer.h"

namespace {

// Quality 11 makes the output about 9% smaller than 9 but takes 14 to 20 times as long
// (measured on two cores: 6 MB of scripts in 3.4 s against 0.17 s, 34 MB in 73 s
// against 5 s), which every change to the interface would pay at build time.
constexpr int kDefaultQuality = 9;

int usage() {
  std::fputs("usage: velto-asset-gen <dist-folder> <output-folder> <name> [--quality 0-11] [--jobs N]\n", stderr);
  return 2;
}

bool parse_number(const char* text, int low, int high, int& out) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(text, &used);
    if (text[used] != '\0' || value < low || value > high) return false;
    out = value;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage();
  velto::assets::PackOptions options;
  options.quality = kDefaultQuality;
  options.jobs = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 4; i < argc; i += 2) {
    const std::string_view flag = argv[i];
    int value = 0;
    if (i + 1 >= argc) return usage();
    if (flag == "--quality" && parse_number(argv[i + 1], 0, 11, value)) {
      options.quality = value;
    } else if (flag == "--jobs" && parse_number(argv[i + 1], 1, 256, value)) {
      options.jobs = static_cast<unsigned>(value);
    } else {
      return usage();
    }
  }
  if (sodium_init() < 0) {
    std::fputs("velto-asset-gen: libsodium could not start\n", stderr);
    return 1;
  }
  try {
    const auto started = std::chrono::steady_clock::now();
    const velto::assets::PackedTable table = velto::assets::pack_dist(argv[1], options);
    velto::assets::write_table(table, velto::assets::table_files(argv[2], argv[3]), argv[3]);
    std::size_t original = 0, compressed = 0;
    for (const auto& a : table.assets) {
      original += a.size;
      compressed += a.brotli.size();
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    std::printf("velto-asset-gen: %zu files, %zu bytes -> %zu bytes (Brotli %d), %zu script hashes, %lld ms\n",
                table.assets.size(), original, compressed, options.quality, table.script_hashes.size(),
                static_cast<long long>(ms));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velto-asset-gen: %s\n", e.what());
    return 1;
  }
}
