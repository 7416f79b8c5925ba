/*
 * Sets up signed-in accounts by calling the service over HTTP, so tests begin from the state a
 * real client would reach. Each step feeds the next: sign-up yields the user id, the mailbox
 * yields the verification link, and sign-in yields the session token that the later helpers send
 * as a bearer. Set-up failures throw with the response body, while sign_in_with_password hands
 * back the raw reply for the test to judge.
 */
#include "test_accounts.h"

#include <stdexcept>

namespace velto::test {

nlohmann::json latest_mail(const ServiceProcess& service, const std::string& email) {
  Reply reply = get(service.api() + "/dev/mailbox?to=" + email);
  auto mails = reply.json()["data"];
  // Takes the last array element as the newest, so it relies on the mailbox listing oldest first.
  return mails.is_array() && !mails.empty() ? mails.back() : nlohmann::json(nullptr);
}

Account verified_account(const ServiceProcess& service, const std::string& email, const std::string& password) {
  Account account{email, password, "", ""};
  Reply signed_up = post_json(service.api() + "/api/auth/sign-up/email",
                              {{"name", "Test User"}, {"email", email}, {"password", password}});
  if (signed_up.status != 200) throw std::runtime_error("sign-up failed: " + signed_up.body);
  account.user_id = signed_up.json()["user"]["id"];
  // Needs the sign-up mail to be there already: a null mail has no link string, and
  // get<std::string>() then throws. Success is the redirect itself, a 302.
  Reply verified = get(latest_mail(service, email)["link"].get<std::string>());
  if (verified.status != 302) throw std::runtime_error("verification failed: " + verified.body);
  Reply signed_in = post_json(service.api() + "/api/auth/sign-in/email", {{"email", email}, {"password", password}});
  if (signed_in.status != 200) throw std::runtime_error("sign-in failed: " + signed_in.body);
  account.session_token = signed_in.header("set-auth-token");
  return account;
}

std::string vault_token(const ServiceProcess& service, const std::string& session_token) {
  Reply reply = get(service.api() + "/api/auth/vault-token", bearer(session_token));
  if (reply.status != 200) throw std::runtime_error("vault-token failed: " + reply.body);
  return reply.json()["token"];
}

void finish_onboarding(const ServiceProcess& service, const Account& account) {
  Reply listed = get(service.api() + "/api/auth/profiles", bearer(account.session_token));
  if (listed.status != 200) throw std::runtime_error("profiles not listed: " + listed.body);
  // The onboarded route is addressed by profile id, so the active one is looked up first.
  const std::string profile = listed.json()["activeProfileId"];
  Reply done = send("POST", service.api() + "/api/auth/profiles/" + profile + "/onboarded", "",
                    bearer(account.session_token));
  if (done.status != 200) throw std::runtime_error("onboarding not finished: " + done.body);
}

}  // namespace velto::test

namespace velto::test {

Reply sign_in_with_password(const ServiceProcess& service, const std::string& email, const std::string& password,
                            const std::map<std::string, std::string>& headers) {
  return post_json(service.api() + "/api/auth/sign-in/email", {{"email", email}, {"password", password}}, headers);
}

}  // namespace velto::test
