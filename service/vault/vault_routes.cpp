/*
 * Passes one router and the context's single Vault to the registration functions, so the route
 * groups share the same stores; sharing, grants and recipient lookup also receive the service
 * context.
 */
#include "vault/vault_routes.h"

#include "vault/health_route.h"

namespace velto::vault {

void register_vault_routes(http::Router& router, app::ServiceContext& ctx) {
  Vault& vault = ctx.vault;
  register_health_route(router, vault.options);
  register_item_routes(router, vault);
  register_upload_routes(router, vault);
  register_share_routes(router, ctx, vault);
  register_folder_routes(router, vault);
  register_organization_routes(router, vault);
  register_grant_routes(router, ctx, vault);
  register_context_job_routes(router, vault);
  register_recipient_route(router, ctx);
}

}  // namespace velto::vault
