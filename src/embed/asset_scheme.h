#pragma once
// Serves the packaged interface on velto://app: every page, script, style,
// font and icon the page asks for comes from the asset table.
#include <webkit2/webkit2.h>

#include <string>

namespace velto {

// Registers the scheme on `context` as secure and CORS-enabled. `html_policy` is
// the content-security policy sent with every HTML page.
void register_asset_scheme(WebKitWebContext* context, std::string html_policy);

// The headers a packaged file is answered with: Content-Type (inside the map, so
// that scripts pass `nosniff`), X-Content-Type-Options, and for HTML the policy.
SoupMessageHeaders* asset_response_headers(std::string_view content_type, const std::string& html_policy);

}  // namespace velto
