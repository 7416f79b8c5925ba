#pragma once
// Every place a typed password is checked (sign-in, "Confirm it's you", two-factor set-up)
// goes through here, so wrong guesses for one address are counted together and slowed down.

#include <optional>
#include <string>

#include "app/service_context.h"
#include "auth/user_store.h"

namespace velto::auth {

// 429 RATE_LIMITED when the address had too many wrong passwords lately; otherwise whether
// `password` is the account's (false for no account or an account without a password).
// A wrong password counts against the address.
bool password_accepted(app::ServiceContext& ctx, const std::string& email, const std::optional<User>& user,
                       const std::string& password);

// The 429 reply every limit gives, with Retry-After in whole seconds.
[[noreturn]] void throw_rate_limited(std::int64_t wait_ms);

}  // namespace velto::auth
