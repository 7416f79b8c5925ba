/*
 * Turns a build folder into the contents of an asset table. The files are listed first, then read,
 * compressed and hashed in parallel, each into its own place in two vectors. Once all threads are
 * done, a single thread builds the perfect hash over the paths, moves the assets into slot order
 * and merges the script hashes without repeats. A failure at any step leaves pack_dist as an
 * exception.
 */
#include "packed_table.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "brotli_pack.h"
#include "content_type.h"
#include "dist_scan.h"
#include "inline_scripts.h"
#include "perfect_hash.h"
#include "script_hash.h"

namespace velto::assets {
namespace {

std::vector<std::uint8_t> read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  // The file is opened at its end, so the position is its size; a failed open or a failed tellg
  // both give -1.
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0) throw std::runtime_error("could not read " + file.string());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
    throw std::runtime_error("could not read " + file.string());
  return bytes;
}

bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

bool is_script(std::string_view path) { return ends_with(path, ".js") || ends_with(path, ".mjs"); }
bool is_html(std::string_view path) { return ends_with(path, ".html"); }

// The policy hashes one file contributes: its own when it is a script, those of its
// inline scripts when it is a page.
std::vector<std::string> hashes_of(std::string_view path, const std::vector<std::uint8_t>& bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (is_script(path)) return {csp_sha256(text)};
  std::vector<std::string> hashes;
  if (is_html(path))
    for (const std::string& script : inline_scripts(text)) hashes.push_back(csp_sha256(script));
  return hashes;
}

// Runs work(i) for every i in [0, count) on `jobs` threads; rethrows the first failure.
template <class Work>
void run_parallel(std::size_t count, unsigned jobs, Work work) {
  // Threads draw indices from this shared counter, so a thread that gets small files simply takes
  // more of them.
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_lock;
  auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      try {
        work(i);
      } catch (...) {
        std::lock_guard lock(failure_lock);
        if (!failure) failure = std::current_exception();
        // Moving the counter to the end stops the other threads from taking new items; those
        // already started still finish.
        next = count;
      }
    }
  };
  std::vector<std::jthread> threads;
  // Counting starts at 1 because the calling thread works too: with 4 jobs, 3 threads are started,
  // and with 1 job none.
  for (unsigned t = 1; t < std::max(1u, jobs); ++t) threads.emplace_back(worker);
  worker();
  // Destroying the jthreads joins them, so `failure` can then be read without the lock and the
  // captured references are no longer in use.
  threads.clear();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

PackedTable pack_dist(const std::filesystem::path& root, const PackOptions& options) {
  const std::vector<DistFile> files = scan_dist(root);
  std::vector<PackedAsset> packed(files.size());
  std::vector<std::vector<std::string>> file_hashes(files.size());
  // Both vectors already have their final size and each index is handled once, so the threads
  // write to separate elements and need no lock.
  run_parallel(files.size(), options.jobs, [&](std::size_t i) {
    const std::vector<std::uint8_t> bytes = read_file(files[i].file);
    packed[i] = {files[i].request_path, content_type_for(files[i].request_path), bytes.size(),
                 brotli_compress(bytes, options.quality)};
    file_hashes[i] = hashes_of(files[i].request_path, bytes);
  });

  std::vector<std::string_view> keys;
  // The keys are views into `packed`, so its paths must stay in place until the perfect hash is
  // built.
  for (const PackedAsset& a : packed) keys.push_back(a.path);
  PerfectHash hash = build_perfect_hash(keys);

  PackedTable table;
  table.assets.resize(packed.size());
  // The hash assigns each file its index: if slot_of_key[0] is 2, the first file goes to
  // assets[2], where a lookup of its path will land.
  for (std::size_t i = 0; i < packed.size(); ++i) table.assets[hash.slot_of_key[i]] = std::move(packed[i]);
  table.hash_mode = hash.mode;
  table.multipliers = std::move(hash.multipliers);
  // This goes through the files in request-path order, so the order of the hashes does not depend
  // on which thread finished first.
  for (auto& hashes : file_hashes)
    for (auto& h : hashes)
      if (std::find(table.script_hashes.begin(), table.script_hashes.end(), h) == table.script_hashes.end())
        table.script_hashes.push_back(std::move(h));
  return table;
}

}  // namespace velto::assets
