/*
 * Records when a session was last confirmed and enforces the time window on that record. The mark
 * goes to the session store, so a Session object already loaded keeps its old value.
 */
#include "auth/confirmation.h"

#include "http/http_error.h"
#include "storage/timestamps.h"

namespace velto::auth {

void mark_confirmed(app::ServiceContext& ctx, const Session& session) {
  ctx.sessions.mark_confirmed(session.id, storage::now_ms());
}

bool is_freshly_confirmed(const app::ServiceContext& ctx, const Session& session) {
  // A session without a mark is not fresh. The end is exclusive: with a 600000 ms window, an age
  // of 599999 passes and 600000 fails.
  return session.confirmed_at && storage::now_ms() - *session.confirmed_at < ctx.options.auth.confirmation_window_ms;
}

void require_fresh_confirmation(const app::ServiceContext& ctx, const SignedIn& who) {
  if (!is_freshly_confirmed(ctx, who.session))
    throw http::HttpError(403, "CONFIRMATION_REQUIRED", "Confirm it's you to continue.");
}

}  // namespace velto::auth
