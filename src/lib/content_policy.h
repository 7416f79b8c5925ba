#pragma once
// The content-security policy attached to every HTML page the shell serves.
#include <span>
#include <string>
#include <string_view>

namespace velto::content_policy {

// Where the page may talk to besides itself and the loopback host.
struct Origins {
  std::string api_base_url;         // the service API; admitted over https and wss
  std::string model_list_base_url;  // the public model list; admitted with its own scheme
  std::string analytics_ingest;     // analytics ingestion, https
  std::string analytics_assets;     // analytics recorder scripts and assets, https
};

// The origins this build was configured with (config/endpoints.json).
Origins configured_origins();

// "scheme://host[:port]" of a URL, or empty when it has no host.
std::string origin_of(std::string_view url);

// The policy text, directives in a fixed order. `script_hashes` (already quoted,
// "'sha256-…'") join script-src only: styles keep 'unsafe-inline' because the
// interface sets inline styles everywhere, and a hash in style-src would void it.
std::string policy(const Origins& origins, std::span<const std::string_view> script_hashes);

}  // namespace velto::content_policy
