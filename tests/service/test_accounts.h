#pragma once
// Accounts made through the service's own routes, for tests that start signed in.

#include <string>

#include "http_client.h"
#include "service_process.h"

namespace velto::test {

struct Account {
  std::string email;
  std::string password;
  std::string session_token;  // from set-auth-token
  std::string user_id;
};

// The newest mail to `email` in the --dev mailbox (null when none).
nlohmann::json latest_mail(const ServiceProcess& service, const std::string& email);

// Signs up, opens the verification link from the mailbox and signs in.
Account verified_account(const ServiceProcess& service, const std::string& email,
                         const std::string& password = "correct horse 1");

std::string vault_token(const ServiceProcess& service, const std::string& session_token);

// Marks the account's active profile as through onboarding, as "Skip for now" does: the agent
// then waits for the user to write first instead of opening the home conversation itself.
void finish_onboarding(const ServiceProcess& service, const Account& account);

}  // namespace velto::test

namespace velto::test {

// POST /api/auth/sign-in/email with extra headers (a trust token, say).
Reply sign_in_with_password(const ServiceProcess& service, const std::string& email, const std::string& password,
                            const std::map<std::string, std::string>& headers = {});

}  // namespace velto::test
