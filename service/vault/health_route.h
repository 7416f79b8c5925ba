#pragma once
// GET /health: no token; says the service is up and gives the upload limits the client's
// file queue reads before it accepts any file (the limits the upload routes enforce).

#include "http/router.h"
#include "vault/vault_options.h"

namespace velto::vault {

void register_health_route(http::Router& router, const VaultOptions& options);

}  // namespace velto::vault
