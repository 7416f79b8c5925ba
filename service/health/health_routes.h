#pragma once
// GET /health: no token; says the service is up and gives the upload limits the client's
// file queue reads before it accepts any file.

#include "http/router.h"

namespace velto::health {

inline constexpr long long kMaxFileBytes = 100LL * 1024 * 1024;
inline constexpr int kMaxBatchFiles = 10;
inline constexpr long long kUploadChunkBytes = 1024 * 1024;

void register_health_routes(http::Router& router);

}  // namespace velto::health
