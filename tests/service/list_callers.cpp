#include "list_callers.h"

#include <gtest/gtest.h>

namespace velto::test {

TwoProfiles account_with_two_profiles(const ServiceProcess& service, const std::string& email) {
  const Account account = verified_account(service, email);
  const auto session = std::map<std::string, std::string>{{"Authorization", "Bearer " + account.session_token}};
  TwoProfiles out;
  out.first = {account.user_id, vault_token(service, account.session_token)};
  const std::string first_profile = get(service.api() + "/v1/me", bearer(out.first.token)).json()["data"]["profile_id"];
  Reply made = post_json(service.api() + "/api/auth/profiles", {{"name", "Work"}}, session);
  EXPECT_EQ(made.status, 200) << made.body;
  const std::string work = made.json()["profile"]["id"];
  EXPECT_EQ(post_json(service.api() + "/api/auth/profiles/switch", {{"profileId", work}}, session).status, 200);
  out.second = {account.user_id, vault_token(service, account.session_token)};
  EXPECT_EQ(post_json(service.api() + "/api/auth/profiles/switch", {{"profileId", first_profile}}, session).status, 200);
  return out;
}

nlohmann::json seed(const ServiceProcess& service, const std::string& what, const nlohmann::json& body,
                    const Caller& who) {
  Reply reply = post_json(service.api() + "/dev/seed/" + what, body, bearer(who.token));
  EXPECT_EQ(reply.status, 201) << what << ": " << reply.body;
  return reply.json()["data"];
}

Reply agent_get(const ServiceProcess& service, const std::string& path, const Caller& who) {
  return get(service.api() + "/v1/agent" + path, bearer(who.token));
}

}  // namespace velto::test
