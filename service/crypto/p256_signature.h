#pragma once
// ES256 signatures (ECDSA over P-256 with SHA-256), the algorithm of passkeys. libsodium
// has no P-256, so this uses OpenSSL's libcrypto.

#include <string_view>

namespace velto::crypto {

// `x` and `y` are the 32-byte affine coordinates of the public key; `signature` is DER
// (as WebAuthn sends it). False for a point off the curve or a bad signature.
bool es256_signature_valid(std::string_view x, std::string_view y, std::string_view message, std::string_view signature);

// Whether (x, y) is a point on P-256 (checked when a passkey is registered).
bool p256_point_valid(std::string_view x, std::string_view y);

}  // namespace velto::crypto
