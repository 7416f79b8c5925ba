#pragma once
// For the list tests: access tokens naming each of two profiles of one account, and the
// --dev seeding and reading calls made with them.

#include <string>

#include "test_accounts.h"

namespace velto::test {

struct Caller {
  std::string user_id;
  std::string token;  // access token for one profile
};

struct TwoProfiles {
  Caller first;   // the default profile
  Caller second;  // a profile made here ("Work")
};

// Signs `email` up and returns tokens for its default profile and a second one; the session
// is switched back to the default profile afterwards.
TwoProfiles account_with_two_profiles(const ServiceProcess& service, const std::string& email);

// POST /dev/seed/<what> as `who`; fails the test unless the service answers 201, and returns `data`.
nlohmann::json seed(const ServiceProcess& service, const std::string& what, const nlohmann::json& body,
                    const Caller& who);

// GET /v1/agent<path> as `who`.
Reply agent_get(const ServiceProcess& service, const std::string& path, const Caller& who);

}  // namespace velto::test
