#pragma once
// Who a --dev seeding call fills rows for. Seeding routes live under /dev (no token gate
// there), so they read the same access token /v1 calls carry: tests put rows into exactly the
// account and profile the interface then reads, and never into anyone else's. Like the
// mailbox, only callers on this computer are answered.

#include "auth/access_tokens.h"
#include "http/request.h"

namespace velto::dev {

http::AccessClaims seeding_caller(const http::Request& request, const auth::AccessTokens& tokens);

}  // namespace velto::dev
