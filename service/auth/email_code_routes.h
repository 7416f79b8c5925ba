#pragma once
// Sign-in with a code sent by mail: /email-otp/send-verification-otp and /sign-in/email-otp.

#include "app/service_context.h"
#include "http/router.h"

namespace velto::auth {

void register_email_code_routes(http::Router& router, app::ServiceContext& context);

}  // namespace velto::auth
