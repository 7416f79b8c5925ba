#pragma once
// The hash behind the asset table's perfect hash. The generator places every path with
// these functions and the program finds it again with the same ones, so both sides
// include this header. Hash-and-displace: a path's hash picks a bucket, and the
// bucket's multiplier (found by the generator) scatters the bucket's paths into free
// slots. Every bucket works the same way, so a lookup never branches on its bucket.
//
// Every lookup pays for this hash, so it is built for the paths the interface build
// makes: folded 64x64->128-bit multiplications, 16 bytes per multiplication. Words are
// read in the machine's byte order, which is right while the generator runs on a machine
// of the same byte order as the program (a cross build to another would need fixed
// little-endian loads).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace velto::assets::hashing {

inline constexpr std::uint64_t kMix0 = 0xA0761D6478BD642Full;
inline constexpr std::uint64_t kMix1 = 0xE7037ED1A0B428DBull;
inline constexpr std::uint64_t kMix2 = 0x8EBC6AF09C88C6E3ull;

inline std::uint64_t load64(const char* p) noexcept {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline std::uint64_t load32(const char* p) noexcept {
  std::uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Both halves of the full product, folded: every input bit reaches every output bit.
inline std::uint64_t fold_multiply(std::uint64_t a, std::uint64_t b) noexcept {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

// How much of a path the hash reads. `sampled` reads the first and the last 16 bytes
// and the length, which tells apart every path the interface build makes (they end in a
// content hash) for less work per lookup; the generator falls back to `full` for a
// folder whose paths it cannot tell apart that way.
enum class HashMode : std::uint8_t { sampled, full };

// Reads the path in 16-byte blocks: the first and the last (overlapping when the path
// is shorter than 32 bytes) and, in full mode, those in between; shorter paths overlap
// their halves. The length is mixed in, so overlaps cannot make two paths equal.
inline std::uint64_t path_hash(std::string_view path, HashMode mode) noexcept {
  const char* p = path.data();
  const std::size_t n = path.size();
  std::uint64_t a, b, head = 0;
  if (n > 16) {
    // The first block is folded apart from the last, so the two multiplications overlap.
    head = fold_multiply(load64(p) ^ kMix1, load64(p + 8) ^ kMix0);
    if (mode == HashMode::full)
      for (std::size_t i = 16; i + 16 < n; i += 16)
        head = fold_multiply(load64(p + i) ^ kMix1, load64(p + i + 8) ^ head);
    a = load64(p + n - 16);
    b = load64(p + n - 8);
  } else if (n >= 8) {
    a = load64(p);
    b = load64(p + n - 8);
  } else if (n >= 4) {
    a = load32(p);
    b = load32(p + n - 4);
  } else {
    a = n == 0 ? 0
               : (std::uint64_t(static_cast<unsigned char>(p[0])) << 16) |
                     (std::uint64_t(static_cast<unsigned char>(p[n / 2])) << 8) | static_cast<unsigned char>(p[n - 1]);
    b = 0;
  }
  return head ^ fold_multiply(a ^ kMix2, b ^ kMix0 ^ (n * kMix1));
}

// Maps a hash onto [0, n) without a division (uses the hash's high bits).
inline std::size_t reduce(std::uint64_t h, std::size_t n) noexcept {
  return static_cast<std::size_t>((static_cast<unsigned __int128>(h) * n) >> 64);
}

// Buckets take the hash's low bits (bucket counts are powers of two) and slots the
// high bits of the hash scattered by the bucket's multiplier, so paths that share a
// bucket still land independently.
inline std::size_t bucket_of(std::uint64_t h, std::size_t bucket_count) noexcept { return h & (bucket_count - 1); }

// The multiplier a bucket's seed stands for; the table stores multipliers, not seeds,
// so a lookup has no multiplication to do before the one that scatters.
inline std::uint64_t multiplier_of(std::uint32_t seed) noexcept { return (std::uint64_t(seed) << 1 | 1) * kMix1; }

inline std::size_t slot_of(std::uint64_t h, std::span<const std::uint64_t> multipliers,
                           std::size_t slot_count) noexcept {
  return reduce(fold_multiply(h ^ kMix2, multipliers[bucket_of(h, multipliers.size())]), slot_count);
}

// Whether two paths are equal: the same block structure as path_hash, inlined, as a
// call to memcmp costs more than the comparison itself for paths this short.
inline bool same_path(std::string_view x, std::string_view y) noexcept {
  const std::size_t n = x.size();
  if (n != y.size()) return false;
  const char* a = x.data();
  const char* b = y.data();
  if (n < 8) return std::memcmp(a, b, n) == 0;
  auto differ8 = [&](std::size_t at) { return load64(a + at) ^ load64(b + at); };
  if (n <= 16) return (differ8(0) | differ8(n - 8)) == 0;
  // Three 16-byte blocks cover up to 48 bytes without a loop: the first, the second (or
  // one ending at the last byte), the last.
  const std::size_t second = n < 32 ? n - 16 : 16;
  std::uint64_t diff = differ8(0) | differ8(8) | differ8(second) | differ8(second + 8) | differ8(n - 16) |
                       differ8(n - 8);
  for (std::size_t i = 32; i + 16 < n; i += 16) diff |= differ8(i) | differ8(i + 8);
  return diff == 0;
}

}  // namespace velto::assets::hashing
