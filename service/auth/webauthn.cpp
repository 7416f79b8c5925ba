/*
 * Turns the pieces of a WebAuthn response into plain structs, and returns nothing as soon as a
 * piece is malformed or of an unsupported kind. At registration, the bytes from
 * none_attestation_auth_data are the input for parse_authenticator_data, which also decodes the
 * new credential's COSE key. The functions share no state. They don't compare the challenge, rp id
 * hash, user-present flag or sign count with expected values, so the caller has to do that with
 * the parsed result.
 */
#include "auth/webauthn.h"

#include <glib.h>
#include <nlohmann/json.hpp>

#include "crypto/cbor.h"
#include "crypto/p256_signature.h"
#include "http/cors.h"

namespace velto::auth::webauthn {

namespace {

// COSE key labels and values for an ES256 key (RFC 9053).
constexpr std::int64_t kKeyType = 1, kAlgorithm = 3, kCurve = -1, kX = -2, kY = -3;
constexpr std::int64_t kKeyTypeEc2 = 2, kAlgorithmEs256 = -7, kCurveP256 = 1;

// A missing label or a value of another type is refused just like a wrong number.
bool has_integer(const crypto::CborValue& map, std::int64_t key, std::int64_t want) {
  const crypto::CborValue* value = map.at(key);
  return value && value->integer() && *value->integer() == want;
}

std::optional<Credential> parse_cose_es256(const crypto::CborValue& key) {
  if (!key.map() || !has_integer(key, kKeyType, kKeyTypeEc2) || !has_integer(key, kAlgorithm, kAlgorithmEs256) ||
      !has_integer(key, kCurve, kCurveP256))
    return std::nullopt;
  const crypto::CborValue* x = key.at(kX);
  const crypto::CborValue* y = key.at(kY);
  if (!x || !y || !x->bytes() || !y->bytes() || x->bytes()->size() != 32 || y->bytes()->size() != 32) return std::nullopt;
  // The right length doesn't make a key: the pair must also pass as a P-256 point before a
  // Credential is built.
  if (!crypto::p256_point_valid(*x->bytes(), *y->bytes())) return std::nullopt;
  // The COSE key doesn't carry the credential id, so it stays empty until parse_authenticator_data
  // fills it in.
  return Credential{"", *x->bytes(), *y->bytes()};
}

// Bytes 0x01 0x02 give 258. The result holds four bytes at most; with longer input the first ones
// would be shifted out.
std::uint32_t big_endian(std::string_view bytes) {
  std::uint32_t value = 0;
  for (unsigned char c : bytes) value = (value << 8) | c;
  return value;
}

}  // namespace

std::optional<ClientData> parse_client_data(std::string_view json) {
  // With exceptions off, bad JSON comes back as a discarded value, which is not an object and so
  // fails the next check.
  auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (!parsed.is_object()) return std::nullopt;
  auto text = [&](const char* field) -> std::optional<std::string> {
    auto it = parsed.find(field);
    if (it == parsed.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  auto type = text("type"), challenge = text("challenge"), origin = text("origin");
  if (!type || !challenge || !origin) return std::nullopt;
  return ClientData{*type, *challenge, *origin};
}

std::optional<AuthenticatorData> parse_authenticator_data(std::string_view bytes) {
  // The fixed part takes 37 bytes: 32 of rp id hash, one of flags and four of counter.
  if (bytes.size() < 37) return std::nullopt;
  AuthenticatorData out;
  out.rp_id_hash = std::string(bytes.substr(0, 32));
  out.flags = static_cast<std::uint8_t>(bytes[32]);
  out.sign_count = big_endian(bytes.substr(33, 4));
  if (!(out.flags & kFlagAttestedCredential)) return out;

  std::string_view rest = bytes.substr(37);
  if (rest.size() < 18) return std::nullopt;  // AAGUID (16) and the id length (2)
  const std::size_t id_length = big_endian(rest.substr(16, 2));
  rest.remove_prefix(18);
  // The length comes from the input, so it is compared with the bytes left before the id is cut
  // out. WebAuthn allows ids of up to 1023 bytes.
  if (id_length == 0 || id_length > 1023 || rest.size() < id_length) return std::nullopt;
  const std::string id(rest.substr(0, id_length));
  rest.remove_prefix(id_length);
  std::size_t used = 0;
  // The key's end is not compared with the end of the input, because extension data may follow it.
  auto key = crypto::cbor_decode(rest, &used);
  if (!key) return std::nullopt;
  auto credential = parse_cose_es256(*key);
  if (!credential) return std::nullopt;
  credential->id = id;
  out.credential = std::move(credential);
  return out;
}

std::optional<std::string> none_attestation_auth_data(std::string_view attestation_object) {
  std::size_t used = 0;
  auto object = crypto::cbor_decode(attestation_object, &used);
  // Here the object must fill the input to its last byte, unlike the key above.
  if (!object || used != attestation_object.size()) return std::nullopt;
  const crypto::CborValue* format = object->at(std::string("fmt"));
  const crypto::CborValue* statement = object->at(std::string("attStmt"));
  const crypto::CborValue* auth_data = object->at(std::string("authData"));
  if (!format || !format->text() || *format->text() != "none") return std::nullopt;
  // Format "none" carries no statement, so anything but an empty map is refused.
  if (!statement || !statement->map() || !statement->map()->empty()) return std::nullopt;
  if (!auth_data || !auth_data->bytes()) return std::nullopt;
  return *auth_data->bytes();
}

std::optional<std::string> rp_id_for_origin(std::string_view origin) {
  if (!http::is_allowed_origin(origin)) return std::nullopt;
  const std::string text(origin);
  GUri* uri = g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return std::nullopt;
  const char* host = g_uri_get_host(uri);
  // The host belongs to uri, so it is copied before the unref frees it.
  std::optional<std::string> out = host && *host ? std::optional<std::string>(host) : std::nullopt;
  g_uri_unref(uri);
  return out;
}

}  // namespace velto::auth::webauthn
