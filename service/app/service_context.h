#pragma once
// What the route modules share: the settings, the stores, the token issuer, the mailer and
// the addresses links must lead to. Built once by ServiceApp; routes keep a reference.

#include <filesystem>
#include <string>

#include "auth/access_tokens.h"
#include "auth/auth_settings.h"
#include "auth/one_time_codes.h"
#include "auth/passkey_store.h"
#include "auth/profile_store.h"
#include "auth/rate_limiter.h"
#include "auth/session_store.h"
#include "auth/short_tokens.h"
#include "auth/two_factor_store.h"
#include "auth/user_store.h"
#include "auth/verification_tokens.h"
#include "mail/mailer.h"

namespace velto::app {

struct ServiceContext {
  const auth::AuthSettings& settings;
  auth::UserStore& users;
  auth::SessionStore& sessions;
  auth::ProfileStore& profiles;
  auth::VerificationTokens& verification_tokens;
  auth::OneTimeCodes& one_time_codes;
  auth::ShortTokens& short_tokens;
  auth::TwoFactorStore& two_factor;
  auth::PasskeyStore& passkeys;
  auth::RateLimiter& rate_limiter;
  auth::AccessTokens& access_tokens;
  mail::Mailer& mailer;
  std::filesystem::path data_dir;
  bool dev = false;              // the stand-in sign-in provider is offered
  std::string api_base_url;      // e.g. http://127.0.0.1:8686
  std::string web_app_base_url;  // e.g. http://127.0.0.1:8687
};

}  // namespace velto::app
