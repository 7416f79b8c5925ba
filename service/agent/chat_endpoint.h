#pragma once
// /api/agent/ws/chat on the service API's port. The access token in the query is checked
// before the upgrade is answered: a bad one gets 401 and no handshake at all, and a query
// that does not decode gets 400 rather than every option at its default (an incognito chat
// silently stored). Accepted sockets are bound to their thread (the
// `session_id` asked for, else "home"; a fresh unsaved one with `incognito=true`), counted
// against their user's limit, and freed once closed.

#include <glib.h>

#include <map>
#include <optional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "agent/agent_context.h"
#include "agent/chat_socket.h"
#include "agent/socket_faults.h"
#include "agent/socket_limit.h"
#include "agent/thread_runner.h"
#include "agent/thread_store.h"
#include "auth/access_tokens.h"
#include "auth/profile_store.h"
#include "http/web_socket.h"

namespace velto::agent {

inline constexpr const char* kChatSocketPath = "/api/agent/ws/chat";

class ChatEndpoint {
 public:
  // `faults` is null without --dev.
  ChatEndpoint(http::ApiServer& server, AgentContext& context, const auth::AccessTokens& tokens,
               auth::ProfileStore& profiles, SocketFaults* faults);
  ~ChatEndpoint();
  ChatEndpoint(const ChatEndpoint&) = delete;
  ChatEndpoint& operator=(const ChatEndpoint&) = delete;

  void socket_closed(ChatSocket& socket);
  // Whether a turn is running or waiting on this thread (its history must not change under it).
  bool thread_busy(const std::string& profile_id, const std::string& thread_id) const;

 private:
  using ThreadKey = std::pair<std::string, std::string>;  // profile, thread

  // The upgrade request: its token names who may open a socket.
  std::optional<http::Response> admit(http::Request& request);
  void accept(std::unique_ptr<http::WebSocket> connection, const http::Request& request);
  void bind(ChatSocket& socket, const std::string& thread_id, bool incognito);
  // A profile still in onboarding has its home conversation opened by the agent: the welcome
  // over the chat waits for the agent's first words, and a new user has not written yet. Once
  // only, as the greeting is stored and the thread then has messages.
  bool agent_speaks_first(const ChatIdentity& who, const std::string& thread_id,
                          const std::optional<ThreadSummary>& stored);
  ThreadRunner& runner_for(const ChatIdentity& who, const std::string& thread_id, bool incognito);
  void thread_activity(const ChatIdentity& who, const std::string& thread_id, bool working);
  // Turns running or waiting on all of the user's threads, whichever profile.
  int turns_held_by(const std::string& user_id) const;
  void schedule_cleanup();
  void cleanup();

  AgentContext& context_;
  const auth::AccessTokens& tokens_;
  auth::ProfileStore& profiles_;
  SocketFaults* faults_;
  SocketLimit limit_;
  std::map<ChatSocket*, std::unique_ptr<ChatSocket>> sockets_;
  std::set<ChatSocket*> closed_;
  std::map<ThreadKey, std::unique_ptr<ThreadRunner>> runners_;
  std::map<ChatSocket*, guint> start_timers_;
  guint cleanup_source_ = 0;
  http::WebSocketPath path_;  // last: its callbacks reach everything above
};

}  // namespace velto::agent
