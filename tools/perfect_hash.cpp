#include "perfect_hash.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "path_hash.h"

namespace velto::assets {
namespace {

using hashing::bucket_of;
using hashing::path_hash;
using hashing::reduce;
using hashing::fold_multiply;
using hashing::multiplier_of;

std::vector<std::uint64_t> hash_all(std::span<const std::string_view> keys, hashing::HashMode mode) {
  std::vector<std::uint64_t> hashes(keys.size());
  std::transform(keys.begin(), keys.end(), hashes.begin(), [mode](std::string_view k) { return path_hash(k, mode); });
  return hashes;
}

// The first two keys that share a hash, if any.
std::optional<std::pair<std::size_t, std::size_t>> colliding(const std::vector<std::uint64_t>& hashes) {
  std::vector<std::size_t> order(hashes.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return hashes[a] < hashes[b]; });
  for (std::size_t i = 1; i < order.size(); ++i)
    if (hashes[order[i]] == hashes[order[i - 1]]) return std::pair{order[i - 1], order[i]};
  return std::nullopt;
}

// Tries to place every bucket with `bucket_count` buckets; false when a bucket finds
// no seed within the search budget (the caller retries with more buckets).
bool place(const std::vector<std::uint64_t>& hashes, std::size_t bucket_count, PerfectHash& out) {
  const std::size_t n = hashes.size();
  std::vector<std::vector<std::size_t>> buckets(bucket_count);
  for (std::size_t k = 0; k < n; ++k) buckets[bucket_of(hashes[k], bucket_count)].push_back(k);
  std::vector<std::size_t> order(bucket_count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

  out.multipliers.assign(bucket_count, multiplier_of(0));
  out.slot_of_key.assign(n, 0);
  std::vector<bool> taken(n, false);
  std::vector<std::size_t> slots;
  // The last buckets placed have few free slots left: about n tries for the last one.
  const std::uint64_t budget = std::max<std::uint64_t>(1u << 20, std::uint64_t{64} * n);

  for (const std::size_t b : order) {
    const auto& members = buckets[b];
    if (members.empty()) break;  // sorted by size: the rest are empty too
    bool placed = false;
    for (std::uint64_t seed = 0; seed < budget && !placed; ++seed) {
      const std::uint64_t multiplier = multiplier_of(static_cast<std::uint32_t>(seed));
      slots.clear();
      for (const std::size_t k : members) {
        const std::size_t s = reduce(fold_multiply(hashes[k] ^ hashing::kMix2, multiplier), n);
        if (taken[s] || std::find(slots.begin(), slots.end(), s) != slots.end()) break;
        slots.push_back(s);
      }
      if (slots.size() != members.size()) continue;
      for (std::size_t i = 0; i < members.size(); ++i) {
        taken[slots[i]] = true;
        out.slot_of_key[members[i]] = slots[i];
      }
      out.multipliers[b] = multiplier;
      placed = true;
    }
    if (!placed) return false;
  }
  return true;
}

}  // namespace

PerfectHash build_perfect_hash(std::span<const std::string_view> keys) {
  PerfectHash result;
  std::vector<std::uint64_t> hashes = hash_all(keys, result.mode);
  if (colliding(hashes)) {
    result.mode = hashing::HashMode::full;
    hashes = hash_all(keys, result.mode);
    if (const auto pair = colliding(hashes)) {
      const std::string a(keys[pair->first]), b(keys[pair->second]);
      throw std::runtime_error(a == b ? "the path " + a + " appears twice"
                                      : "the paths " + a + " and " + b + " share a hash; rename one of them");
    }
  }
  if (keys.empty()) return result;
  // About three paths per bucket keeps the table small and the seed search short;
  // more buckets make placement easier if a search ever runs out. Bucket counts are
  // powers of two (see bucket_of).
  for (std::size_t bucket_count = std::bit_ceil(std::max<std::size_t>(1, keys.size() / 3));; bucket_count *= 2)
    if (place(hashes, bucket_count, result)) return result;
}

}  // namespace velto::assets
