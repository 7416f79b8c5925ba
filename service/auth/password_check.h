#pragma once
// Every place a typed password is checked (sign-in, "Confirm it's you", two-factor set-up)
// goes through here, so wrong guesses for one address are counted together and slowed down.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/service_context.h"
#include "auth/user_store.h"
#include "crypto/password_hash.h"

namespace velto::auth {

// 429 RATE_LIMITED when the address had too many wrong passwords lately; otherwise whether
// `password` is the account's (false for no account or an account without a password).
// A wrong password counts against the address.
bool password_accepted(app::ServiceContext& ctx, const std::string& email, const std::optional<User>& user,
                       const std::string& password);

// The same limit around any other guess at the account (a second-factor code): 429 when the
// address had too many wrong answers lately, else `check()`, counting a wrong answer.
bool guess_accepted(app::ServiceContext& ctx, const std::string& email, const std::function<bool()>& check);

using PasswordVerifier = bool (*)(const std::string& stored_hash, std::string_view password);

// Whether `password` is the account's. With no account, or one without a password, the
// password is still checked, against a stand-in hash that nothing matches: an Argon2id check
// takes a tenth of a second or more, and answering an unknown address at once would tell
// anyone timing the sign-in which addresses have an account.
bool password_matches_account(const std::optional<User>& user, const std::string& password,
                              PasswordVerifier verify = crypto::password_matches);

// The 429 reply every limit gives, with Retry-After in whole seconds.
[[noreturn]] void throw_rate_limited(std::int64_t wait_ms);

}  // namespace velto::auth
