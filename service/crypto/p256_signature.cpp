/*
 * Checks P-256 public keys and ES256 signatures through OpenSSL's EVP interface. Both public
 * functions go through public_key, which gives null unless the coordinates form a valid point, so
 * no signature is checked against a bad key. The smart pointers free the OpenSSL objects on every
 * early return.
 */
#include "crypto/p256_signature.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>
#include <string>

namespace velto::crypto {

namespace {

using PkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

PkeyPtr public_key(std::string_view x, std::string_view y) {
  PkeyPtr none(nullptr, EVP_PKEY_free);
  // Coordinates are not padded: one that lost its leading zero bytes is refused.
  if (x.size() != 32 || y.size() != 32) return none;
  // 0x04 marks an uncompressed point, 65 bytes in all with x and y.
  std::string point = "\x04";
  point.append(x);
  point.append(y);
  char group[] = "prime256v1";
  // The params only point at group and point, so both must stay alive until fromdata has run.
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, group, 0),
      OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()),
      OSSL_PARAM_construct_end(),
  };
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr),
                                                                  EVP_PKEY_CTX_free);
  EVP_PKEY* key = nullptr;
  if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0 ||
      EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params) <= 0)
    return none;
  // Takes ownership before the check, so a refused key is freed too.
  PkeyPtr owned(key, EVP_PKEY_free);
  // fromdata does not prove the point lies on the curve; the public check does.
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> check(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr),
                                                                    EVP_PKEY_CTX_free);
  if (!check || EVP_PKEY_public_check(check.get()) != 1) return none;
  return owned;
}

}  // namespace

bool p256_point_valid(std::string_view x, std::string_view y) { return public_key(x, y) != nullptr; }

bool es256_signature_valid(std::string_view x, std::string_view y, std::string_view message, std::string_view signature) {
  PkeyPtr key = public_key(x, y);
  if (!key) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!md || EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) return false;
  // Hashes the message itself, so pass it raw. Errors can return a negative value, hence the
  // comparison with 1.
  return EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace velto::crypto
