// What a browser's passkey ceremony returns, on any bytes. The first byte picks the reader:
//   0  client data JSON
//   1  authenticator data (with an attested credential when its flag is set)
//   2  an attestation object, then the authenticator data inside it
//   3  an origin, for the relying party id
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "auth/webauthn.h"

namespace webauthn = velto::auth::webauthn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0:
      (void)webauthn::parse_client_data(rest);
      break;
    case 1:
      if (auto parsed = webauthn::parse_authenticator_data(rest)) {
        if (parsed->rp_id_hash.size() != 32) __builtin_trap();
        if (parsed->credential && (parsed->credential->x.size() != 32 || parsed->credential->y.size() != 32 ||
                                   parsed->credential->id.empty()))
          __builtin_trap();
      }
      break;
    case 2:
      if (auto auth_data = webauthn::none_attestation_auth_data(rest)) (void)webauthn::parse_authenticator_data(*auth_data);
      break;
    default:
      if (auto rp_id = webauthn::rp_id_for_origin(rest))
        if (rp_id->empty()) __builtin_trap();
      break;
  }
  return 0;
}
