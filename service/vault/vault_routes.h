#pragma once
// The Vault's routes: /v1/vault (items, content, uploads, shares), /v1/data (folders,
// placement, filing, labelling, grants, propagation), /v1/context/jobs, and the recipient
// lookup of the sign-in API, and /health (which reports the upload limits). One file per
// part; register_vault_routes registers them all.

#include "app/service_context.h"
#include "http/router.h"
#include "vault/vault.h"

namespace velto::vault {

void register_vault_routes(http::Router& router, app::ServiceContext& ctx);

void register_item_routes(http::Router& router, Vault& vault);
void register_upload_routes(http::Router& router, Vault& vault);
void register_share_routes(http::Router& router, app::ServiceContext& ctx, Vault& vault);
void register_folder_routes(http::Router& router, Vault& vault);
void register_organization_routes(http::Router& router, Vault& vault);
void register_grant_routes(http::Router& router, app::ServiceContext& ctx, Vault& vault);
void register_context_job_routes(http::Router& router, Vault& vault);
void register_recipient_route(http::Router& router, app::ServiceContext& ctx);

}  // namespace velto::vault
