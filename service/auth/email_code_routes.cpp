#include "auth/email_code_routes.h"

#include "auth/account_fields.h"
#include "auth/sign_in_reply.h"
#include "http/http_error.h"
#include "http/json_body.h"

namespace velto::auth {

namespace {

http::Response send_code(app::ServiceContext& ctx, http::Request& request) {
  http::JsonBody body(request);
  const std::string email = normalized_email(body.required_string("email", "Email"));
  const std::string type = body.optional_string("type", "Type").value_or("sign-in");
  if (type != "sign-in") throw http::bad_request("Only sign-in codes are sent.", "INVALID_TYPE");
  // Codes go only to existing accounts; the answer is the same either way.
  if (ctx.users.find_by_email(email)) {
    const std::string code = ctx.one_time_codes.issue(email);
    ctx.mailer.send({email, "Your Velto sign-in code", "Your sign-in code is " + code + ". It expires in 5 minutes.",
                     std::nullopt, code, 0});
  }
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
  auto user = ctx.users.find_by_email(email);
  if (!user) throw http::HttpError(400, "INVALID_OTP", "That code isn't right.");
  // A code that arrived by mail proves the address as well as a verification link does.
  if (!user->email_verified) {
    ctx.users.mark_verified(user->id);
    user->email_verified = true;
  }
  auto profile = ctx.profiles.default_profile(user->id);
  return sign_in_reply(ctx.sessions.create(user->id, profile ? std::optional(profile->id) : std::nullopt), *user);
}

}  // namespace

void register_email_code_routes(http::Router& router, app::ServiceContext& ctx) {
  router.add("POST", "/api/auth/email-otp/send-verification-otp",
             [&ctx](http::Request& request) { return send_code(ctx, request); });
  router.add("POST", "/api/auth/sign-in/email-otp",
             [&ctx](http::Request& request) { return sign_in_with_code(ctx, request); });
}

}  // namespace velto::auth
