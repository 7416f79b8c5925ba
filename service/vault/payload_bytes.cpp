/*
 * Converts payloads between JSON and raw bytes: the list [72, 105] becomes the two bytes "Hi", and
 * bytes become base-64 text.
 */
#include "vault/payload_bytes.h"

#include <glib.h>

#include "http/http_error.h"

namespace velto::vault {

std::string bytes_from_json(const nlohmann::json& list) {
  if (!list.is_array()) throw http::bad_request("Payload must be a list of byte values.", "INVALID_PAYLOAD");
  std::string bytes;
  bytes.reserve(list.size());
  for (const auto& value : list) {
    // The type test comes first, because get would cut 1.5 down to 1.
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 255)
      throw http::bad_request("Payload must be a list of byte values from 0 to 255.", "INVALID_PAYLOAD");
    bytes.push_back(static_cast<char>(value.get<int>()));
  }
  return bytes;
}

std::string base64_of(std::string_view bytes) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
  std::string out(encoded);
  // GLib allocated this buffer, so it goes back through g_free once copied.
  g_free(encoded);
  return out;
}

}  // namespace velto::vault
