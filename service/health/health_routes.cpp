#include "health/health_routes.h"

namespace velto::health {

void register_health_routes(http::Router& router) {
  router.add("GET", "/health", [](http::Request&) {
    return http::Response::envelope({{"status", "ok"},
                                     {"service", "vault"},
                                     {"version", VELTO_VERSION},
                                     {"upload",
                                      {{"max_file_bytes", kMaxFileBytes},
                                       {"max_batch_files", kMaxBatchFiles},
                                       {"chunk_size", kUploadChunkBytes}}}});
  });
}

}  // namespace velto::health
