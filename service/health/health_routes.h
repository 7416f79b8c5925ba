#pragma once
// GET /health: no token; says the service is up and gives the upload limits the client's
// file queue reads before it accepts any file (the limits the upload routes enforce).

#include "http/router.h"
#include "vault/vault_settings.h"

namespace velto::health {

void register_health_routes(http::Router& router, const vault::VaultSettings& vault);

}  // namespace velto::health
