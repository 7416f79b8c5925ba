// The small codecs: base32 (how authenticator apps take a TOTP key) and ULIDs (every record id,
// which lists sort by and routes check before any query).

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "crypto/base32.h"
#include "crypto/ulid.h"
#include "totp_reference.h"

namespace velto::crypto {
namespace {

// The standard vectors are in sign_in_crypto_test; here every length round-trips, so each
// way a key can end inside a five-byte group is covered.
TEST(Base32, EveryKeyLengthComesBackThroughAnIndependentDecoder) {
  std::mt19937 random(20);
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string key(length, '\0');
    for (char& byte : key) byte = static_cast<char>(random() & 0xff);
    const std::string text = base32_encode(key);
    EXPECT_EQ(text.size(), (length * 8 + 4) / 5) << length;
    EXPECT_EQ(test::key_from_totp_uri("otpauth://totp/Velto:a?secret=" + text + "&issuer=Velto"), key) << length;
  }
}

constexpr std::int64_t kLastUlidTime = (std::int64_t{1} << 48) - 1;

TEST(Ulids, TheFirstTenCharactersAreTheTime) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0000000000"},
      {1, "0000000001"},
      {32, "0000000010"},
      {1469918176385, "01ARYZ6S41"},
      {kLastUlidTime, "7ZZZZZZZZZ"},
  };
  for (const auto& [ms, time] : cases) {
    const std::string id = new_ulid(ms);
    EXPECT_EQ(id.substr(0, 10), time) << ms;
    EXPECT_TRUE(is_ulid(id)) << id;
  }
}

TEST(Ulids, ALaterMillisecondAlwaysSortsAfterAndTheRandomPartDiffers) {
  const std::vector<std::int64_t> times = {0, 1, 31, 32, 1023, 1024, 1'700'000'000'000, 1'700'000'000'001, kLastUlidTime};
  for (int round = 0; round < 50; ++round)
    for (std::size_t i = 1; i < times.size(); ++i)
      EXPECT_LT(new_ulid(times[i - 1]), new_ulid(times[i])) << times[i - 1] << " then " << times[i];
  EXPECT_NE(new_ulid(1'700'000'000'000), new_ulid(1'700'000'000'000));
}

TEST(Ulids, OnlyOurOwnSpellingIsAnId) {
  const std::pair<std::string, bool> cases[] = {
      {"01ARZ3NDEKTSV4RRFFQ69G5FAV", true},
      {"7ZZZZZZZZZZZZZZZZZZZZZZZZZ", true},
      {"00000000000000000000000000", true},
      {"", false},
      {"01ARZ3NDEKTSV4RRFFQ69G5FA", false},    // 25
      {"01ARZ3NDEKTSV4RRFFQ69G5FAVX", false},  // 27
      {"81ARZ3NDEKTSV4RRFFQ69G5FAV", false},   // past the 48-bit time
      {"01arz3ndektsv4rrffq69g5fav", false},   // one spelling per id
      {"01ARZ3NDEKTSV4RRFFQ69G5FAI", false},   // I, L, O and U are not in the alphabet
      {"01ARZ3NDEKTSV4RRFFQ69G5FAL", false},
      {"01ARZ3NDEKTSV4RRFFQ69G5FAO", false},
      {"01ARZ3NDEKTSV4RRFFQ69G5FAU", false},
      {"01ARZ3NDEKTSV4RRFFQ69G5F V", false},
      {"01ARZ3NDEKTSV4RRFFQ69G5F/V", false},
      {"01ARZ3NDEKTSV4RRFFQ69G5F%V", false},
      {std::string("01ARZ3NDEKTSV4RRFFQ69G5F\0V", 26), false},
      {"01ARZ3NDEKTSV4RRFFQ69G5\xC3\xA9V", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(is_ulid(text), valid) << text;
}

}  // namespace
}  // namespace velto::crypto
