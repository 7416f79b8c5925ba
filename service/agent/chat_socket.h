#pragma once
// One open chat socket: who opened it, which thread it is bound to, its plan-mode flag, and
// the translation of client frames into actions on the thread. Owned by ChatEndpoint, which
// frees it once the connection has closed.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "agent/agent_context.h"
#include "http/web_socket.h"

namespace velto::agent {

class ChatEndpoint;
class ThreadRunner;

// A close the --dev socket faults asked for: after this many events sent on the socket.
struct PlannedClose {
  int code = 1000;
  int after_events = 0;
  std::string reason;
};

class ChatSocket {
 public:
  ChatSocket(ChatEndpoint& endpoint, std::unique_ptr<http::WebSocket> socket, ChatIdentity who);
  ~ChatSocket();
  ChatSocket(const ChatSocket&) = delete;
  ChatSocket& operator=(const ChatSocket&) = delete;

  const ChatIdentity& who() const { return who_; }
  ThreadRunner* runner() const { return runner_; }
  bool counted = false;  // holds one of its user's socket places

  // "waiting" first when the agent of the profile is still starting; then `ready` binds it.
  void announce_waiting();
  void ready(ThreadRunner& runner, bool resumed, std::int64_t message_count);
  void plan_close(PlannedClose close);

  void send(const nlohmann::json& event);
  void send_raw(const std::string& text);
  // 1006 drops the connection without a close frame, as a network failure would.
  void close(int code, const std::string& reason);
  // Leaves the thread; called once the socket has closed.
  void detach();

 private:
  void on_text(const std::string& text);
  void handle(const std::string& text);
  bool open() const;

  ChatEndpoint& endpoint_;
  std::unique_ptr<http::WebSocket> socket_;
  ChatIdentity who_;
  ThreadRunner* runner_ = nullptr;
  bool plan_mode_ = false;
  std::vector<std::string> early_frames_;  // frames that came before the socket was bound
  std::optional<PlannedClose> planned_close_;
  int events_sent_ = 0;
};

}  // namespace velto::agent
