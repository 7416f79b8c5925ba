/*
 * Decides whether a mail or sign-up may go ahead by asking the shared rate limiter about two keys,
 * one for the e-mail address and one for the client. Both must be free before either is counted.
 * require_sending_turn turns the remaining wait into an error.
 */
#include "auth/sending_limits.h"

#include <algorithm>

#include "auth/password_check.h"
#include "storage/timestamps.h"

namespace velto::auth {

namespace {

const char* name_of(Sending what) {
  switch (what) {
    case Sending::kSignUp:
      return "sign-up";
    case Sending::kCode:
      return "code";
    case Sending::kVerificationLink:
      return "verify-mail";
    case Sending::kResetLink:
      return "reset-mail";
  }
  return "";
}

}  // namespace

std::int64_t take_sending_turn(app::ServiceContext& ctx, const http::Request& request, const std::string& email,
                               Sending what) {
  const std::string name = name_of(what);
  // The separator keeps the two kinds of key apart: "code:" starts the one for an address, "code@"
  // the one for a client.
  const std::string for_address = name + ":" + email;
  const std::string for_client = name + "@" + request.client_address;
  const int address_limit = what == Sending::kCode ? ctx.options.auth.code_sends_per_window : ctx.options.auth.link_mails_per_window;
  const std::int64_t window = ctx.options.auth.rate_window_ms;
  const std::int64_t now = storage::now_ms();
  // The longer wait wins: 0 for the address and 40000 for the client gives 40000, and neither is
  // recorded.
  const std::int64_t wait = std::max(ctx.rate_limiter.wait_ms(for_address, address_limit, window, now),
                                     ctx.rate_limiter.wait_ms(for_client, ctx.options.auth.client_sends_per_window, window, now));
  if (wait > 0) return wait;
  ctx.rate_limiter.record(for_address, now, window);
  ctx.rate_limiter.record(for_client, now, window);
  return 0;
}

void require_sending_turn(app::ServiceContext& ctx, const http::Request& request, const std::string& email,
                          Sending what) {
  if (auto wait = take_sending_turn(ctx, request, email, what)) throw_rate_limited(wait);
}

}  // namespace velto::auth
