#include "auth/password_check.h"

#include "crypto/password_hash.h"
#include "http/http_error.h"
#include "storage/timestamps.h"

namespace velto::auth {

void throw_rate_limited(std::int64_t wait_ms) {
  http::HttpError error(429, "RATE_LIMITED", "Too many tries. Wait a few minutes and try again.");
  error.headers.emplace_back("Retry-After", std::to_string((wait_ms + 999) / 1000));
  throw error;
}

bool password_accepted(app::ServiceContext& ctx, const std::string& email, const std::optional<User>& user,
                       const std::string& password) {
  const std::string key = "password:" + email;
  const std::int64_t now = storage::now_ms();
  if (auto wait = ctx.rate_limiter.wait_ms(key, ctx.options.auth.password_failures_per_window, ctx.options.auth.rate_window_ms, now))
    throw_rate_limited(wait);
  if (user && has_password(*user) && crypto::password_matches(user->password_hash, password)) return true;
  ctx.rate_limiter.record(key, now);
  return false;
}

}  // namespace velto::auth
