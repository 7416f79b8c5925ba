/*
 * Signs and checks tokens of three base64url parts joined by dots. The MAC covers the encoded text
 * of header and payload, not the JSON, so verification never has to reproduce key order or
 * spacing. verify_jwt goes from shape to algorithm to signature, and parses the payload only after
 * the signature matched.
 */
#include "crypto/jwt.h"

#include <sodium.h>

#include "crypto/base64url.h"

namespace velto::crypto {

namespace {

// The HMAC call takes no key length: it reads 32 bytes, the size of SigningKey::bytes.
std::string mac(std::string_view signing_input, const SigningKey& key) {
  std::string out(crypto_auth_hmacsha256_BYTES, '\0');
  crypto_auth_hmacsha256(reinterpret_cast<unsigned char*>(out.data()),
                         reinterpret_cast<const unsigned char*>(signing_input.data()), signing_input.size(),
                         key.bytes.data());
  return out;
}

std::optional<nlohmann::json> decode_json_part(std::string_view part) {
  auto bytes = base64url_decode(part);
  if (!bytes) return std::nullopt;
  // The false turns off exceptions, so bad JSON comes back as a discarded value. Arrays and bare
  // values are refused because the callers look up members by name.
  auto value = nlohmann::json::parse(*bytes, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  return value;
}

}  // namespace

std::string sign_jwt(const nlohmann::json& payload, const SigningKey& key) {
  static const std::string header = base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
  std::string signing_input = header + "." + base64url_encode(payload.dump());
  return signing_input + "." + base64url_encode(mac(signing_input, key));
}

std::optional<nlohmann::json> verify_jwt(std::string_view token, const SigningKey& key, long long now_seconds) {
  const auto first = token.find('.');
  if (first == std::string_view::npos) return std::nullopt;
  const auto second = token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) return std::nullopt;

  auto header = decode_json_part(token.substr(0, first));
  if (!header || !header->contains("alg") || (*header)["alg"] != "HS256") return std::nullopt;

  auto signature = base64url_decode(token.substr(second + 1));
  // The verify call below reads a fixed 32 bytes, so a shorter signature must not reach it.
  if (!signature || signature->size() != crypto_auth_hmacsha256_BYTES) return std::nullopt;
  std::string_view signing_input = token.substr(0, second);
  if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(signature->data()),
                                    reinterpret_cast<const unsigned char*>(signing_input.data()),
                                    signing_input.size(), key.bytes.data()) != 0)
    return std::nullopt;

  auto payload = decode_json_part(token.substr(first + 1, second - first - 1));
  if (!payload) return std::nullopt;
  auto exp = payload->find("exp");
  // A token expires at its exp, not after it: exp 1000 passes at 999 and fails at 1000. A missing
  // or non-numeric exp is refused.
  if (exp == payload->end() || !exp->is_number() || exp->get<double>() <= static_cast<double>(now_seconds))
    return std::nullopt;
  return payload;
}

}  // namespace velto::crypto
