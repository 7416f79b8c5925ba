#include "vault/item_names.h"

#include <glib.h>

#include "http/http_error.h"
#include "http/trimmed.h"

namespace velto::vault {

std::string checked_name(const std::string& raw, const std::string& label) {
  std::string name = http::trimmed(raw);
  if (name.empty()) throw http::bad_request(label + " is required.", "INVALID_NAME");
  if (name.size() > kMaxNameBytes)
    throw http::bad_request(label + " must be at most 255 characters.", "INVALID_NAME");
  if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr))
    throw http::bad_request(label + " is not valid text.", "INVALID_NAME");
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) throw http::bad_request(label + " cannot contain control characters.", "INVALID_NAME");
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
    throw http::bad_request(label + " cannot contain / or \\.", "INVALID_NAME");
  if (name == "." || name == "..") throw http::bad_request(label + " cannot be \".\" or \"..\".", "INVALID_NAME");
  return name;
}

}  // namespace velto::vault
