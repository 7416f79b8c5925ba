/*
 * Answers the health check from constants and the vault settings, with no store or other service
 * involved.
 */
#include "health/health_routes.h"

namespace velto::health {

void register_health_routes(http::Router& router, const vault::VaultSettings& vault) {
  // The settings are captured by reference and read on each request, so they must outlive the
  // router's use of this handler.
  router.add("GET", "/health", [&vault](http::Request&) {
    return http::Response::envelope({{"status", "ok"},
                                     {"service", "vault"},
                                     {"version", VELTO_VERSION},
                                     {"upload",
                                      {{"max_file_bytes", vault.max_file_bytes},
                                       {"max_batch_files", vault.max_batch_files},
                                       {"chunk_size", vault.chunk_size}}}});
  });
}

}  // namespace velto::health
