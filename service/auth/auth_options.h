#pragma once
// Lifetimes and limits of the sign-in API. Defaults suit a real user; a --dev start for
// tests shortens them with flags so a code can expire within a test.

#include <cstdint>

namespace velto::auth {

struct AuthOptions {
  std::int64_t code_lifetime_ms = 5 * 60 * 1000;
  int code_max_attempts = 3;
  int code_sends_per_window = 5;
  int password_failures_per_window = 10;
  int link_mails_per_window = 5;     // sign-ups, verification and reset mails for one address
  int client_sends_per_window = 30;  // sign-ups, codes and links of each kind asked by one client
  std::int64_t rate_window_ms = 15 * 60 * 1000;
  std::int64_t confirmation_window_ms = 10 * 60 * 1000;
  // Ask password users without a second factor to add one (off: local users are not nagged).
  bool require_second_factor = false;
};

}  // namespace velto::auth
