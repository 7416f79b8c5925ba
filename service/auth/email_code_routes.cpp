#include "auth/email_code_routes.h"

#include "auth/account_fields.h"
#include "auth/sending_limits.h"
#include "auth/sign_in_reply.h"
#include "http/http_error.h"
#include "http/json_body.h"

namespace velto::auth {

namespace {

std::string minutes_text(std::int64_t ms) {
  const std::int64_t minutes = (ms + 59999) / 60000;
  return minutes == 1 ? "1 minute" : std::to_string(minutes) + " minutes";
}

http::Response send_code(app::ServiceContext& ctx, http::Request& request) {
  http::JsonBody body(request);
  const std::string email = normalized_email(body.required_string("email", "Email"));
  const std::string type = body.optional_string("type", "Type").value_or("sign-in");
  if (type != "sign-in") throw http::bad_request("Only sign-in codes are sent.", "INVALID_TYPE");
  // Limited per address as well, so nobody can walk through codes by asking again.
  require_sending_turn(ctx, request, email, Sending::kCode);
  // Any address gets a code: signing in with it makes the account when there is none, so the
  // answer never tells whether an address is registered.
  const std::string code = ctx.one_time_codes.issue(email);
  ctx.mailer.send({email, "Your Velto sign-in code",
                   "Your sign-in code is " + code + ". It expires in " + minutes_text(ctx.options.auth.code_lifetime_ms) + ".",
                   std::nullopt, code, 0});
  return http::Response::json({{"success", true}});
}

http::Response sign_in_with_code(app::ServiceContext& ctx, http::Request& request) {
  http::JsonBody body(request);
  const std::string email = normalized_email(body.required_string("email", "Email"));
  const std::string code = body.required_string("otp", "Code");
  switch (ctx.one_time_codes.check(email, code)) {
    case CodeCheck::kInvalid:
      throw http::HttpError(400, "INVALID_OTP", "That code isn't right.");
    case CodeCheck::kExpired:
      throw http::HttpError(400, "OTP_EXPIRED", "That code has expired. Send a new one.");
    case CodeCheck::kTooManyAttempts:
      throw http::HttpError(403, "TOO_MANY_ATTEMPTS", "Too many tries. Send a new code.");
    case CodeCheck::kValid:
      break;
  }
  // A code that arrived by mail proves the address as well as a verification link does.
  const User user = ctx.users.find_or_create_verified(email, email.substr(0, email.find('@')));
  if (ctx.profiles.list(user.id).empty()) ctx.profiles.create(user.id, "Personal", true);
  return first_factor_reply(ctx, request, user, "email-otp");
}

}  // namespace

void register_email_code_routes(http::Router& router, app::ServiceContext& ctx) {
  router.add("POST", "/api/auth/email-otp/send-verification-otp",
             [&ctx](http::Request& request) { return send_code(ctx, request); });
  router.add("POST", "/api/auth/sign-in/email-otp",
             [&ctx](http::Request& request) { return sign_in_with_code(ctx, request); });
}

}  // namespace velto::auth
