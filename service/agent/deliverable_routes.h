#pragma once
// GET /api/agent/deliverables/download and /vault-download: the bytes behind the links the
// agent writes. A browser download sends no bearer, so the link's token is the authorisation
// (these two paths are left out of the access-token gate): 401 when it is missing, forged,
// altered, made for the other kind of link or for an account or profile that is gone, or
// when the caller also sends an access token of another account; 410 once it has expired.

#include "agent/deliverables.h"
#include "auth/access_tokens.h"
#include "auth/profile_store.h"
#include "http/router.h"

namespace velto::agent {

inline constexpr const char* kDeliverableDownloadPath = "/api/agent/deliverables/download";
inline constexpr const char* kVaultDownloadPath = "/api/agent/deliverables/vault-download";

void register_deliverable_routes(http::Router& router, Deliverables& deliverables, const auth::AccessTokens& tokens,
                                 auth::ProfileStore& profiles);

}  // namespace velto::agent
