#include "perfect_hash.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "path_hash.h"

namespace {

using velto::assets::build_perfect_hash;
namespace hashing = velto::assets::hashing;

// Checks that the slots form a permutation and that the lookup side finds each key
// where the builder put it.
velto::assets::hashing::HashMode expect_minimal_and_findable(const std::vector<std::string>& owned) {
  const std::vector<std::string_view> keys(owned.begin(), owned.end());
  const auto hash = build_perfect_hash(keys);
  EXPECT_EQ(hash.slot_of_key.size(), keys.size());
  if (hash.slot_of_key.size() != keys.size()) return hash.mode;
  std::set<std::size_t> slots(hash.slot_of_key.begin(), hash.slot_of_key.end());
  EXPECT_EQ(slots.size(), keys.size()) << "two keys share a slot";
  if (!slots.empty()) {
    EXPECT_EQ(*slots.rbegin(), keys.size() - 1) << "slots are not 0 .. n-1";
  }
  for (std::size_t i = 0; i < keys.size(); ++i)
    EXPECT_EQ(hashing::slot_of(hashing::path_hash(keys[i], hash.mode), hash.multipliers, keys.size()),
              hash.slot_of_key[i])
        << keys[i];
  return hash.mode;
}

// Shaped like the interface build: "/assets/<module>-<8-character hash>.js".
std::vector<std::string> build_like_paths(std::size_t count) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
  std::mt19937 random(7);
  std::vector<std::string> paths;
  std::set<std::string> seen;
  while (paths.size() < count) {
    std::string p = "/assets/module" + std::to_string(random() % 400) + "-";
    for (int i = 0; i < 8; ++i) p += alphabet[random() % 64];
    p += ".js";
    if (seen.insert(p).second) paths.push_back(p);
  }
  return paths;
}

TEST(PerfectHash, PlacesBuildShapedPaths) {
  for (const std::size_t count : {1u, 2u, 3u, 17u, 1843u, 20000u}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(expect_minimal_and_findable(build_like_paths(count)), hashing::HashMode::sampled);
  }
}

// Keys that differ only in places a sloppy hash would skip: one byte in the middle of
// a long path (which the sampled hash does not read, so the full one must be chosen),
// the overlap of the last word, the length alone, or nothing but a NUL.
TEST(PerfectHash, SeparatesKeysThatDifferInOnePlace) {
  std::vector<std::string> keys = {"", "/", "/a", "/b", "/ab", std::string("/a\0", 3), "/abcdefg", "/abcdefgh",
                                   "/abcdefghi"};
  const std::string long_path(64, 'x');
  for (std::size_t at = 0; at < long_path.size(); ++at) {
    std::string k = long_path;
    k[at] = 'y';
    keys.push_back(k);
  }
  for (std::size_t length = 1; length <= 24; ++length) keys.push_back("/assets/" + std::string(length, 'z'));
  EXPECT_EQ(expect_minimal_and_findable(keys), hashing::HashMode::full);
}

TEST(PerfectHash, EmptySetHasNoBuckets) {
  const auto hash = build_perfect_hash({});
  EXPECT_TRUE(hash.multipliers.empty());
  EXPECT_TRUE(hash.slot_of_key.empty());
}

TEST(PerfectHash, RefusesARepeatedPath) {
  const std::vector<std::string_view> keys = {"/a.js", "/b.js", "/a.js"};
  try {
    build_perfect_hash(keys);
    FAIL() << "a repeated path was accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("/a.js appears twice"), std::string::npos) << e.what();
  }
}

}  // namespace
