/*
 * Answers GET /health with a fixed status, the service version and the configured upload limits.
 */
#include "vault/health_route.h"

namespace velto::vault {

void register_health_route(http::Router& router, const VaultOptions& options) {
  // Holds options by reference and reads it on each request, so the object must outlive the
  // router.
  router.add("GET", "/health", [&options](http::Request&) {
    return http::Response::envelope({{"status", "ok"},
                                     {"service", "vault"},
                                     {"version", VELTO_VERSION},
                                     {"upload",
                                      {{"max_file_bytes", options.max_file_bytes},
                                       {"max_batch_files", options.max_batch_files},
                                       {"chunk_size", options.chunk_size}}}});
  });
}

}  // namespace velto::vault
