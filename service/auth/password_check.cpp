/*
 * Limits guesses per address and compares passwords at an even cost. password_accepted wraps
 * password_matches_account in guess_accepted, which asks the rate limiter first, runs the check,
 * then records a failure.
 */
#include "auth/password_check.h"

#include "crypto/random_token.h"
#include "http/http_error.h"
#include "storage/timestamps.h"

namespace velto::auth {

namespace {

// Made once with the same parameters as real hashes, so checking against it costs the same.
const std::string& stand_in_hash() {
  // The random token is not kept, so no one knows a password for this hash.
  static const std::string hash = crypto::hash_password(crypto::random_token());
  return hash;
}

}  // namespace

void throw_rate_limited(std::int64_t wait_ms) {
  http::HttpError error(429, "RATE_LIMITED", "Too many tries. Wait a few minutes and try again.");
  // Rounds up, so a client never returns early: 1 ms gives 1 second, 2000 gives 2, 2001 gives 3.
  error.headers.emplace_back("Retry-After", std::to_string((wait_ms + 999) / 1000));
  throw error;
}

bool password_matches_account(const std::optional<User>& user, const std::string& password, PasswordVerifier verify) {
  if (user && has_password(*user)) return verify(user->password_hash, password);
  // The result is dropped on purpose; the call is made for the time it takes.
  verify(stand_in_hash(), password);
  return false;
}

bool guess_accepted(app::ServiceContext& ctx, const std::string& email, const std::function<bool()>& check) {
  const std::string key = "password:" + email;
  const std::int64_t now = storage::now_ms();
  // Must come before check(), so a blocked address costs no hashing and even a right answer is
  // refused until the wait is over.
  if (auto wait = ctx.rate_limiter.wait_ms(key, ctx.options.auth.password_failures_per_window, ctx.options.auth.rate_window_ms, now))
    throw_rate_limited(wait);
  if (check()) return true;
  ctx.rate_limiter.record(key, now, ctx.options.auth.rate_window_ms);
  return false;
}

bool password_accepted(app::ServiceContext& ctx, const std::string& email, const std::optional<User>& user,
                       const std::string& password) {
  return guess_accepted(ctx, email, [&] { return password_matches_account(user, password); });
}

}  // namespace velto::auth
