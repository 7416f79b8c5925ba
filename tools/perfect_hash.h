#pragma once
// Builds the bucket multipliers of a minimal perfect hash over a set of distinct paths
// (see path_hash.h for how a path finds its slot again).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "path_hash.h"

namespace velto::assets {

struct PerfectHash {
  hashing::HashMode mode = hashing::HashMode::sampled;
  std::vector<std::uint64_t> multipliers;  // one per bucket
  std::vector<std::size_t> slot_of_key;     // a permutation of 0 .. keys-1
};

// Uses the sampled hash when it tells all keys apart, else the full one. Throws
// std::runtime_error naming the paths when two keys are equal or share even their full
// 64-bit hash (which no multiplier can separate).
PerfectHash build_perfect_hash(std::span<const std::string_view> keys);

}  // namespace velto::assets
