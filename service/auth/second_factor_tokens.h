#pragma once
// The two tokens of a two-factor sign-in. The pending token stands between a right password
// (or mailed code) and the session: it is read only by the two-factor routes and buys
// nothing anywhere else. The trusted-device token lets one device skip the second factor of
// one account for 30 days.

#include <cstdint>
#include <optional>
#include <string>

#include "app/service_context.h"
#include "http/request.h"

namespace velto::auth {

inline constexpr std::int64_t kPendingSecondFactorLifetimeMs = 10 * 60 * 1000;
inline constexpr int kPendingSecondFactorMaxAttempts = 5;
inline constexpr std::int64_t kTrustedDeviceLifetimeMs = 30LL * 24 * 60 * 60 * 1000;

std::string issue_pending_second_factor(app::ServiceContext& ctx, const std::string& user_id,
                                        const std::string& sign_in_method);

struct PendingSecondFactor {
  std::string token;
  std::string user_id;
  std::string sign_in_method;
};

// The pending token sent as x-auth-two-factor (the shell) or the cookie (browsers), when live.
// `present` tells a stale token apart from none at all.
std::optional<PendingSecondFactor> pending_second_factor(app::ServiceContext& ctx, const http::Request& request,
                                                         bool* present = nullptr);

std::string issue_trusted_device(app::ServiceContext& ctx, const std::string& user_id);
// Whether the request carries (x-auth-trust-device or the cookie) a live trust token of this account.
bool device_is_trusted(app::ServiceContext& ctx, const http::Request& request, const std::string& user_id);

}  // namespace velto::auth
