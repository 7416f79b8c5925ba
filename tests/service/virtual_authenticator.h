#pragma once
// A software passkey for the tests: a P-256 key (OpenSSL) and the bytes a browser would send
// for registration and assertion, built by hand (CBOR, authenticator data, client data) so
// each field can be bent to show one check of the service.

#include <nlohmann/json.hpp>
#include <cstdint>
#include <memory>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;

namespace velto::test {

struct Ceremony {
  std::string type;       // "webauthn.create" / "webauthn.get"
  std::string challenge;  // base64url from the options
  std::string origin;
  std::string rp_id;
  std::uint8_t flags = 0x05;  // user present and verified
  std::uint32_t sign_count = 1;
};

class VirtualAuthenticator {
 public:
  VirtualAuthenticator();
  ~VirtualAuthenticator();

  // RegistrationResponseJSON for the given ceremony.
  nlohmann::json registration(const Ceremony& ceremony) const;
  // AuthenticationResponseJSON; `user_handle` is the base64url user id (may be empty).
  nlohmann::json assertion(const Ceremony& ceremony, const std::string& user_handle = "") const;
  const std::string& credential_id() const { return credential_id_; }  // base64url

 private:
  std::string authenticator_data(const Ceremony& ceremony, bool with_credential) const;
  std::string sign(const std::string& message) const;
  EVP_PKEY* key_;
  std::string raw_id_;
  std::string credential_id_;
  std::string x_, y_;
};

std::string b64url(const std::string& bytes);
std::string sha256_raw(const std::string& bytes);

}  // namespace velto::test
