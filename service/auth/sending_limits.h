#pragma once
// What anyone, signed in or not, can make the service do for an e-mail address: sign it up,
// or mail it a code, a verification link or a reset link. Each is limited per address, so
// nobody's inbox can be flooded, and per client address, so one caller cannot walk through
// many addresses (or fill the limiter with them).

#include <cstdint>
#include <string>

#include "app/service_context.h"
#include "http/request.h"

namespace velto::auth {

enum class Sending { kSignUp, kCode, kVerificationLink, kResetLink };

// 0 when `what` may be done for `email` at this request's client now, and then the request is
// counted against both; otherwise the milliseconds until it may, and nothing is counted.
std::int64_t take_sending_turn(app::ServiceContext& ctx, const http::Request& request, const std::string& email,
                               Sending what);

// The same, answering 429 RATE_LIMITED when it has to wait.
void require_sending_turn(app::ServiceContext& ctx, const http::Request& request, const std::string& email,
                          Sending what);

}  // namespace velto::auth
