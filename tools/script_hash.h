#pragma once
// A content-security-policy hash source for a script's exact bytes: "'sha256-<base64>'".
#include <string>
#include <string_view>

namespace velto::assets {

std::string csp_sha256(std::string_view script);

}  // namespace velto::assets
