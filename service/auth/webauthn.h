#pragma once
// Reading what a browser's WebAuthn ceremony returns: the client data JSON, authenticator data
// with its attested credential, the "none" attestation object and the ES256 COSE key. Pure
// functions, so each check can be tested without a browser.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velto::auth::webauthn {

inline constexpr std::uint8_t kFlagUserPresent = 0x01;
inline constexpr std::uint8_t kFlagAttestedCredential = 0x40;

struct ClientData {
  std::string type;       // "webauthn.create" or "webauthn.get"
  std::string challenge;  // base64url, as the service sent it
  std::string origin;
};

struct Credential {
  std::string id;  // raw bytes
  std::string x;   // P-256 public key, 32 bytes each
  std::string y;
};

struct AuthenticatorData {
  std::string rp_id_hash;  // 32 bytes
  std::uint8_t flags = 0;
  std::uint32_t sign_count = 0;
  std::optional<Credential> credential;  // present when registering
};

std::optional<ClientData> parse_client_data(std::string_view json);
// Nothing when malformed, or when an attested key is not an ES256 P-256 key.
std::optional<AuthenticatorData> parse_authenticator_data(std::string_view bytes);
// The authenticator data inside an attestation object of format "none" (the only one asked for).
std::optional<std::string> none_attestation_auth_data(std::string_view attestation_object);

// The relying party id a page of `origin` uses (its host), when the origin may use passkeys
// here at all: the shell or a page on this computer.
std::optional<std::string> rp_id_for_origin(std::string_view origin);

}  // namespace velto::auth::webauthn
