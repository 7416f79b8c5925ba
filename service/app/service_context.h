#pragma once
// What the route modules share: the stores, the token issuer, the mailer and the addresses
// links must lead to. Built once by ServiceApp; routes keep a reference.

#include <string>

#include "auth/access_tokens.h"
#include "auth/one_time_codes.h"
#include "auth/profile_store.h"
#include "auth/session_store.h"
#include "auth/user_store.h"
#include "auth/verification_tokens.h"
#include "mail/mailer.h"

namespace velto::app {

struct ServiceContext {
  auth::UserStore& users;
  auth::SessionStore& sessions;
  auth::ProfileStore& profiles;
  auth::VerificationTokens& verification_tokens;
  auth::OneTimeCodes& one_time_codes;
  auth::AccessTokens& access_tokens;
  mail::Mailer& mailer;
  std::string api_base_url;      // e.g. http://127.0.0.1:8686
  std::string web_app_base_url;  // e.g. http://127.0.0.1:8687
};

}  // namespace velto::app
