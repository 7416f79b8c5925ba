#pragma once
// Content types that clients declare for their files are echoed back in a header when the
// content is served; only a well-formed "type/subtype[; param=value]" is kept.

#include <string>

namespace velto::vault {

inline constexpr const char* kOctetStream = "application/octet-stream";

// The declared type, lower-cased, or application/octet-stream when it is not well formed.
std::string safe_content_type(const std::string& declared);

}  // namespace velto::vault
