// The access-token reader on any text, signed or not. The first byte picks the case:
//   even  the rest is a token as a client sends it (forged, truncated, alg "none", ...)
//   odd   the rest is a payload; signed with the key it must read back unchanged
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crypto/jwt.h"

namespace {

constexpr long long kNow = 1'700'000'000;

velto::crypto::SigningKey fixed_key() {
  velto::crypto::SigningKey key;
  for (std::size_t i = 0; i < key.bytes.size(); ++i) key.bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const velto::crypto::SigningKey key = fixed_key();
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    auto payload = velto::crypto::verify_jwt(rest, key, kNow);
    if (payload && !payload->is_object()) __builtin_trap();
    return 0;
  }
  auto payload = nlohmann::json::parse(rest, nullptr, false);
  if (!payload.is_object()) return 0;
  payload["exp"] = kNow + 60;
  const std::string token = velto::crypto::sign_jwt(payload, key);
  // Compared with the payload as written: a number too large for a double writes as null.
  auto read = velto::crypto::verify_jwt(token, key, kNow);
  if (!read || *read != nlohmann::json::parse(payload.dump())) __builtin_trap();
  if (velto::crypto::verify_jwt(token, key, kNow + 61)) __builtin_trap();
  return 0;
}
