/*
 * Plays the device side of a passkey login in software, so that tests can register and sign in
 * without hardware. Construction makes a P-256 key pair and a random credential id, which
 * registration and assertion then share: the first hands out the public key inside a CBOR
 * attestation, the second signs with the private key. Both take challenge, origin, flags and
 * counter from the Ceremony passed in, and return the JSON a browser would send, with binary
 * fields in base64url.
 */
#include "virtual_authenticator.h"

#include <glib.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace velto::test {

namespace {

// Minimal CBOR writer: exactly the items an authenticator emits here.
std::string cbor_head(int major, std::uint64_t value) {
  // The major type fills the top three bits, the value or its width the lower five. For byte
  // strings (major 2), length 16 gives 0x50, length 32 gives 0x58 0x20 and length 300 gives 0x59
  // 0x01 0x2c. Values above 65535 do not fit this writer and would lose their upper bits.
  std::string out;
  const auto m = static_cast<char>(major << 5);
  if (value < 24) {
    out.push_back(static_cast<char>(m | value));
  } else if (value < 256) {
    out.push_back(static_cast<char>(m | 24));
    out.push_back(static_cast<char>(value));
  } else {
    out.push_back(static_cast<char>(m | 25));
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xff));
  }
  return out;
}
// CBOR stores a negative number as -1 - v under major type 1, so -7 is written as 6 and becomes
// the single byte 0x26.
std::string cbor_int(std::int64_t v) { return v >= 0 ? cbor_head(0, v) : cbor_head(1, static_cast<std::uint64_t>(-1 - v)); }
std::string cbor_bytes(const std::string& b) { return cbor_head(2, b.size()) + b; }
std::string cbor_text(const std::string& t) { return cbor_head(3, t.size()) + t; }

}  // namespace

std::string b64url(const std::string& bytes) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out = encoded;
  g_free(encoded);
  // Turns standard base64 into the URL alphabet; the padding is dropped next. The single byte 0xff
  // goes from "/w==" to "_w".
  for (char& c : out) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!out.empty() && out.back() == '=') out.pop_back();
  return out;
}

std::string sha256_raw(const std::string& bytes) {
  // The result is the 32 raw bytes, not hex, because it is placed directly into signed data.
  std::string digest(32, '\0');
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(digest.data()), &length, EVP_sha256(), nullptr);
  return digest;
}

VirtualAuthenticator::VirtualAuthenticator() : key_(EVP_EC_gen("P-256")) {
  if (!key_) throw std::runtime_error("P-256 key generation failed");
  unsigned char point[65];
  size_t length = 0;
  EVP_PKEY_get_octet_string_param(key_, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &length);
  // An uncompressed point is the marker byte 0x04 followed by 32 bytes of x and 32 of y. A
  // compressed one would have only 33 bytes and no y to copy.
  if (length != 65) throw std::runtime_error("unexpected public key form");
  x_.assign(reinterpret_cast<char*>(point + 1), 32);
  y_.assign(reinterpret_cast<char*>(point + 33), 32);
  raw_id_.resize(16);
  RAND_bytes(reinterpret_cast<unsigned char*>(raw_id_.data()), 16);
  credential_id_ = b64url(raw_id_);
}

// The object owns the key, so it has to outlive every signature made with it.
VirtualAuthenticator::~VirtualAuthenticator() { EVP_PKEY_free(key_); }

std::string VirtualAuthenticator::authenticator_data(const Ceremony& c, bool with_credential) const {
  // The fixed part is 37 bytes: the hash of the relying party id, one flag byte and the counter in
  // four bytes, highest first.
  std::string data = sha256_raw(c.rp_id);
  // Bit 0x40 announces that credential data follows, so it is set exactly when the block below is
  // appended.
  data.push_back(static_cast<char>(c.flags | (with_credential ? 0x40 : 0)));
  for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<char>((c.sign_count >> shift) & 0xff));
  if (with_credential) {
    data += std::string(16, '\0');  // AAGUID: none
    // The id length takes two bytes, high byte first: 16 is written as 00 10.
    data.push_back(static_cast<char>(raw_id_.size() >> 8));
    data.push_back(static_cast<char>(raw_id_.size() & 0xff));
    data += raw_id_;
    // COSE EC2 key: kty 2, alg -7 (ES256), crv 1 (P-256), x, y.
    data += cbor_head(5, 5) + cbor_int(1) + cbor_int(2) + cbor_int(3) + cbor_int(-7) + cbor_int(-1) + cbor_int(1) +
            cbor_int(-2) + cbor_bytes(x_) + cbor_int(-3) + cbor_bytes(y_);
  }
  return data;
}

std::string VirtualAuthenticator::sign(const std::string& message) const {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  size_t length = 0;
  EVP_DigestSignInit(md, nullptr, EVP_sha256(), nullptr, key_);
  // The call without a buffer only reports the largest possible size. A DER-encoded ECDSA
  // signature varies in length, so the string is cut to the real length after signing.
  EVP_DigestSign(md, nullptr, &length, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  std::string signature(length, '\0');
  EVP_DigestSign(md, reinterpret_cast<unsigned char*>(signature.data()), &length,
                 reinterpret_cast<const unsigned char*>(message.data()), message.size());
  EVP_MD_CTX_free(md);
  signature.resize(length);
  return signature;
}

static std::string client_data_json(const Ceremony& c) {
  return nlohmann::json({{"type", c.type}, {"challenge", c.challenge}, {"origin", c.origin}, {"crossOrigin", false}}).dump();
}

nlohmann::json VirtualAuthenticator::registration(const Ceremony& c) const {
  // The "none" format carries an empty statement map, so registration involves no signature.
  const std::string attestation = cbor_head(5, 3) + cbor_text("fmt") + cbor_text("none") + cbor_text("attStmt") +
                                  cbor_head(5, 0) + cbor_text("authData") + cbor_bytes(authenticator_data(c, true));
  return {{"id", credential_id_},
          {"rawId", credential_id_},
          {"type", "public-key"},
          {"response", {{"clientDataJSON", b64url(client_data_json(c))}, {"attestationObject", b64url(attestation)},
                        {"transports", {"internal"}}}},
          {"clientExtensionResults", nlohmann::json::object()}};
}

nlohmann::json VirtualAuthenticator::assertion(const Ceremony& c, const std::string& user_handle) const {
  // Kept in a variable so that the bytes sent and the bytes hashed for the signature are the same.
  const std::string client = client_data_json(c);
  const std::string auth_data = authenticator_data(c, false);
  nlohmann::json response = {{"clientDataJSON", b64url(client)},
                             {"authenticatorData", b64url(auth_data)},
                             {"signature", b64url(sign(auth_data + sha256_raw(client)))}};
  // Left out entirely when empty, and otherwise passed on as given, without encoding it here.
  if (!user_handle.empty()) response["userHandle"] = user_handle;
  return {{"id", credential_id_},
          {"rawId", credential_id_},
          {"type", "public-key"},
          {"response", response},
          {"clientExtensionResults", nlohmann::json::object()}};
}

}  // namespace velto::test
