#pragma once
// Shared pieces of the agent socket tests: a signed-in account with its access token, and
// reading the stored conversation back through the session routes.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "agent_chat_client.h"
#include "http_client.h"
#include "service_process.h"
#include "test_accounts.h"

namespace velto::test {

// A suite whose cases share one service with the agent paced for speed (2 ms between pieces).
class QuickAgentSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = new ServiceProcess(ServiceProcess::Config{true, {"--agent-pacing-ms", "2"}, {}}); }
  static void TearDownTestSuite() {
    delete service_;
    service_ = nullptr;
  }
  static ServiceProcess& service() { return *service_; }

 private:
  static inline ServiceProcess* service_ = nullptr;
};

struct ChatAccount {
  Account account;
  std::string token;
};

// Through onboarding unless asked otherwise: most tests want the agent to wait for their words.
inline ChatAccount chat_account(const ServiceProcess& service, bool onboarded = true) {
  static std::atomic<int> counter{0};
  ChatAccount out;
  out.account = verified_account(service, "chat" + std::to_string(++counter) + "@example.com");
  if (onboarded) finish_onboarding(service, out.account);
  out.token = vault_token(service, out.account.session_token);
  return out;
}

inline nlohmann::json stored_messages(const ServiceProcess& service, const std::string& token,
                                      const std::string& thread) {
  Reply reply = get(service.api() + "/api/agent/api/sessions/" + thread + "/messages", bearer(token));
  return reply.json()["messages"];
}

// Opens a socket and reads its handshake (session_start, then status ready).
inline std::unique_ptr<ChatClient> open_chat(const ServiceProcess& service, const std::string& token,
                                             const std::string& query = "") {
  auto chat = ChatClient::connect(chat_url(service.api(), token, query));
  if (chat) chat->until("status");
  return chat;
}

inline std::string chat_path(const std::string& token) {
  const std::string url = chat_url("http://x", token);
  return url.substr(url.find("/api/"));
}

inline nlohmann::json message_frame(const std::string& id, const std::string& content) {
  return {{"type", "message"}, {"id", id}, {"content", content}};
}

inline std::string joined_chunks(const std::vector<nlohmann::json>& events) {
  std::string text;
  for (const auto& event : events)
    if (event.value("type", "") == "chunk") text += event.value("content", "");
  return text;
}

inline int count_of(const std::vector<nlohmann::json>& events, const std::string& type) {
  int n = 0;
  for (const auto& event : events) n += event.value("type", "") == type;
  return n;
}

}  // namespace velto::test
