#pragma once
// "Confirm it's you": a signed-in session proves its user again (password, authenticator
// code, backup code or passkey) and stays fresh for the confirm window. Sensitive routes
// demand a fresh session and otherwise answer 403 CONFIRMATION_REQUIRED, which the client
// turns into the prompt before repeating the request.

#include "app/service_context.h"
#include "auth/session_lookup.h"

namespace velto::auth {

void mark_confirmed(app::ServiceContext& ctx, const Session& session);
bool is_freshly_confirmed(const app::ServiceContext& ctx, const Session& session);
// Throws the 403 unless the session was confirmed within the window.
void require_fresh_confirmation(const app::ServiceContext& ctx, const SignedIn& who);

}  // namespace velto::auth
