// The building blocks of two-factor and passkeys, checked against published vectors and
// against the tests' own independent TOTP: HOTP/TOTP, base32, the CBOR reader, the sealed
// secrets, the sliding-window rate limiter, and the password check's even cost.

#include <gtest/gtest.h>
#include <sodium.h>

#include "auth/password_check.h"
#include "auth/rate_limiter.h"
#include "crypto/base32.h"
#include "crypto/cbor.h"
#include "crypto/secret_box.h"
#include "crypto/totp.h"
#include "totp_reference.h"

namespace velto::test {
namespace {

// RFC 6238 appendix B, SHA-1 rows (key "12345678901234567890", 8 digits).
TEST(Totp, MatchesRfc6238VectorsInBothImplementations) {
  const std::string key = "12345678901234567890";
  const struct {
    std::int64_t time;
    const char* code;
  } vectors[] = {{59, "94287082"},         {1111111109, "07081804"}, {1111111111, "14050471"},
                 {1234567890, "89005924"}, {2000000000, "69279037"}, {20000000000, "65353130"}};
  for (const auto& v : vectors) {
    EXPECT_EQ(crypto::totp(key, v.time, 8), v.code) << v.time;
    EXPECT_EQ(reference_totp(key, v.time, 8), v.code) << "the tests' own TOTP at " << v.time;
    // A shorter code is the same number modulo a smaller power of ten, so 94287082 shortens to
    // 287082.
    EXPECT_EQ(crypto::totp(key, v.time), std::string(v.code).substr(2)) << "6 digits are the last six";
  }
}

TEST(Totp, AcceptsOneStepOfDriftEitherWayAndNoMore) {
  const std::string key = "12345678901234567890";
  // This is one second into its step (37037037 * 30 = 1111111110), so an offset of 30 seconds
  // lands exactly one step away, on 37037036 or 37037038, and 60 seconds lands two away.
  const std::int64_t now = 1111111111;  // step 37037037
  const struct {
    std::int64_t offset;
    bool accepted;
  } cases[] = {{-60, false}, {-30, true}, {0, true}, {30, true}, {60, false}};
  for (const auto& c : cases) {
    auto step = crypto::matching_totp_step(key, reference_totp(key, now + c.offset), now);
    EXPECT_EQ(step.has_value(), c.accepted) << c.offset;
    if (step) {
      // The step handed back belongs to the code, not to the clock: at offset -30 it is 37037036
      // although now is in 37037037.
      EXPECT_EQ(*step, (now + c.offset) / 30);
    }
  }
  EXPECT_FALSE(crypto::matching_totp_step(key, "12345", now)) << "short codes never match";
  EXPECT_FALSE(crypto::matching_totp_step(key, reference_totp(key, now, 8), now)) << "8 digits are not 6";
}

TEST(Base32, MatchesRfc4648AndWhatTheTestsDecode) {
  const struct {
    const char* bytes;
    const char* text;
  } vectors[] = {{"", ""}, {"f", "MY"}, {"fo", "MZXQ"}, {"foo", "MZXW6"}, {"foob", "MZXW6YQ"}, {"fooba", "MZXW6YTB"},
                 {"foobar", "MZXW6YTBOI"}};  // RFC 4648 section 10, without padding
  for (const auto& v : vectors) EXPECT_EQ(crypto::base32_encode(v.bytes), v.text) << v.bytes;
  std::string key(20, '\0');
  randombytes_buf(key.data(), key.size());
  // A round trip with a random key: the encoder's text goes into a URI and the tests' own helper
  // must get the same bytes back. 20 bytes are 160 bits, which fill 32 base32 characters exactly.
  EXPECT_EQ(key_from_totp_uri("otpauth://totp/x?secret=" + crypto::base32_encode(key) + "&issuer=Velto"), key);
}

TEST(Cbor, ReadsWhatAuthenticatorsSendAndRefusesTheRest) {
  // {"fmt": "none", 1: -7, "b": h'0102', "a": [true, null]}
  static const char kItem[] = "\xa4\x63""fmt\x64none\x01\x26\x61""b\x42\x01\x02\x61""a\x82\xf5\xf6";
  const std::string good(kItem, sizeof kItem - 1);
  std::size_t used = 0;
  // Bytes after the item do not fail the decode here; `used` says where the item ended, so a
  // caller can carry on reading from that point.
  auto value = crypto::cbor_decode(good + "trailing", &used);
  ASSERT_TRUE(value);
  EXPECT_EQ(used, good.size());
  EXPECT_EQ(*value->at(std::string("fmt"))->text(), "none");
  EXPECT_EQ(*value->at(std::int64_t{1})->integer(), -7);
  EXPECT_EQ(*value->at(std::string("b"))->bytes(), std::string("\x01\x02", 2));

  // The explicit lengths keep zero bytes inside the strings, since a std::string made from a bare
  // literal ends at the first one.
  const struct {
    const char* what;
    std::string bytes;
  } bad[] = {
      {"empty", ""},
      {"byte string longer than the input", std::string("\x45\x01\x02", 3)},
      {"indefinite-length array", std::string("\x9f\x01\xff", 3)},
      {"duplicate map key", std::string("\xa2\x01\x01\x01\x02", 5)},
      {"map key that is an array", std::string("\xa1\x80\x01", 3)},
      {"tagged item", std::string("\xc1\x01", 2)},
      {"nesting past the cap", std::string(40, '\x81') + "\x01"},
      {"truncated 8-byte length", std::string("\x5b\x00\x00", 3)},
  };
  for (const auto& c : bad) EXPECT_FALSE(crypto::cbor_decode(c.bytes)) << c.what;
}

TEST(SecretBox, OpensOnlyWhatItSealedUnaltered) {
  crypto::KeyBytes key{}, other{};
  randombytes_buf(key.data(), key.size());
  randombytes_buf(other.data(), other.size());
  const crypto::SecretBox box(key);
  const std::string sealed = box.seal("totp key bytes");
  EXPECT_EQ(sealed.find("totp key bytes"), std::string::npos);
  EXPECT_NE(box.seal("totp key bytes"), sealed) << "a fresh nonce every time";
  EXPECT_EQ(box.open(sealed), "totp key bytes");
  EXPECT_FALSE(crypto::SecretBox(other).open(sealed));
  std::string altered = sealed;
  // Changes one character in the middle. The condition makes sure it really differs, as writing
  // 'A' over an 'A' would leave the sealed text valid.
  altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(box.open(altered));
}

TEST(RateLimiter, CountsEventsInsideTheWindowOnly) {
  auth::RateLimiter limiter;
  const std::int64_t window = 1000;
  for (std::int64_t t : {0, 100, 200}) {
    // Asking and counting are separate calls: wait_ms leaves no event behind, or the limit of 3
    // would already be reached on the third turn.
    EXPECT_EQ(limiter.wait_ms("k", 3, window, t), 0) << t;
    limiter.record("k", t, window);
  }
  // The events at 0, 100 and 200 fill the limit, and the oldest one leaves at 0 + 1000, which is
  // 700 after 300.
  EXPECT_EQ(limiter.wait_ms("k", 3, window, 300), 700) << "until the first event leaves the window";
  EXPECT_EQ(limiter.wait_ms("other", 3, window, 300), 0) << "keys are counted apart";
  // An event exactly one window old no longer counts, so only those at 100 and 200 remain.
  EXPECT_EQ(limiter.wait_ms("k", 3, window, 1000), 0) << "the first event has left";
  limiter.record("k", 1000, window);
  // The window now holds 100, 200 and 1000; the event at 100 leaves at 1100, 50 from now.
  EXPECT_EQ(limiter.wait_ms("k", 3, window, 1050), 50);
}

TEST(RateLimiter, ForgetsKeysWhoseWindowHasPassed) {
  auth::RateLimiter limiter;
  const std::int64_t window = 1000;
  // One try each for many made-up addresses, as someone probing for accounts would make.
  for (int i = 0; i < 20000; ++i) limiter.record("password:probe" + std::to_string(i) + "@example.com", i % 500, window);
  limiter.record("password:ann@example.com", 900, window);
  limiter.record("password:bob@example.com", 999, window);
  // At 999 the oldest probes, recorded at 0, are 999 old and still count, so none of the 20000 may
  // be dropped yet.
  EXPECT_EQ(limiter.tracked_keys(), 20002u) << "all still inside their window";
  // No call names the probe keys again: recording cat's try is what clears them. The latest probe
  // came at 499, exactly one window before 1499, while ann's try at 900 is just 599 old.
  limiter.record("password:cat@example.com", 1499, window);
  EXPECT_EQ(limiter.tracked_keys(), 3u) << "every probe's window has passed; ann's, bob's and cat's have not";
  EXPECT_EQ(limiter.wait_ms("password:ann@example.com", 1, window, 1499), 401) << "a kept key still counts";
}

// Every hash the password check looked at, in order.
std::vector<std::string> hashes_checked;
// Passed to the password check as its verifier. It notes the hash and still runs the real
// comparison, so the accepted results stay genuine while the checks can be counted.
bool recording_verifier(const std::string& stored_hash, std::string_view password) {
  hashes_checked.push_back(stored_hash);
  return crypto::password_matches(stored_hash, password);
}

TEST(PasswordCheck, CostsOneArgon2CheckWhetherOrNotTheAccountHasAPassword) {
  auth::User with_password;
  with_password.password_hash = crypto::hash_password("the right one");
  const auth::User without_password;
  const struct Case {
    const char* what;
    std::optional<auth::User> user;
    const char* password;
    bool accepted;
  } cases[] = {
      {"no account", std::nullopt, "the right one", false},
      {"an account without a password", without_password, "the right one", false},
      {"a wrong password", with_password, "a wrong one", false},
      {"the right password", with_password, "the right one", true},
  };
  // Filled by the first case without a password and compared in the next such case, which shows
  // that the same hash serves both.
  std::string stand_in;
  for (const Case& c : cases) {
    hashes_checked.clear();
    EXPECT_EQ(auth::password_matches_account(c.user, c.password, recording_verifier), c.accepted) << c.what;
    ASSERT_EQ(hashes_checked.size(), 1u) << c.what;
    EXPECT_EQ(hashes_checked[0].rfind("$argon2id$", 0), 0u) << c.what << ": " << hashes_checked[0];
    if (c.user && auth::has_password(*c.user)) {
      EXPECT_EQ(hashes_checked[0], c.user->password_hash) << c.what;
    } else {
      if (stand_in.empty()) stand_in = hashes_checked[0];
      EXPECT_EQ(hashes_checked[0], stand_in) << c.what << ": one stand-in, made once";
    }
  }
}

}  // namespace
}  // namespace velto::test
