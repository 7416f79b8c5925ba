#pragma once
// One conversation as the agent works on it: the sockets watching it, the turn running and
// the messages waiting for theirs. Turns run one after another; every event goes to every
// socket on the thread, so a socket that reconnects mid-turn picks up the rest of it.

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "agent/agent_context.h"
#include "agent/turn.h"

namespace velto::agent {

class ChatSocket;

class ThreadRunner : public TurnOutput {
 public:
  // `on_activity(working)` tells the profile's other sockets this thread started or
  // stopped working; `on_idle` that the runner has nothing left to do; `account_turns()` how
  // many turns the account holds on all its threads, this one included.
  ThreadRunner(AgentContext& context, ChatIdentity who, std::string thread_id, bool incognito,
               std::function<void(bool working)> on_activity, std::function<void()> on_idle,
               std::function<int()> account_turns);
  ~ThreadRunner() override;

  const std::string& thread_id() const { return thread_id_; }
  const std::string& user_id() const { return who_.user_id; }
  bool incognito() const { return incognito_; }
  bool idle() const { return sockets_.empty() && !working(); }
  bool working() const { return turn_ || !queue_.empty(); }
  // The turn running and those waiting for theirs.
  int turns_held() const { return (turn_ ? 1 : 0) + static_cast<int>(queue_.size()); }

  void join(ChatSocket& socket);
  void leave(ChatSocket& socket);

  // Stores the message unless it is a repeat of one already received, answers "received"
  // to the sender either way, and queues a turn for it when it is new.
  void message(ChatSocket& from, const std::string& id, const std::string& content, bool voice, bool plan_mode);
  void stop(ChatSocket& from);
  // False when no approval with this id is waiting.
  bool approve(const std::string& id, bool allow);
  void steer(ChatSocket& from, const std::string& id, const std::string& content, bool plan_mode);
  void unsteer(const std::string& id);
  void carry_on(ChatSocket& from, bool plan_mode);
  // The agent speaks first: one opening turn, unless the thread already has work.
  void open_conversation();

  // TurnOutput
  void emit(const nlohmann::json& event) override;
  void emit_raw(const std::string& text) override;
  void close_sockets(int code, const std::string& reason) override;
  void turn_ended() override;

 private:
  struct Pending {
    enum class Kind { kMessage, kCarryOn, kOpening };
    std::string text;
    bool plan_mode = false;
    Kind kind = Kind::kMessage;
  };

  bool store_user_message(const std::string& id, const std::string& content, bool voice);
  // A repeat of a message this thread's profile (or, incognito, this thread) already has.
  bool already_received(const std::string& id);
  // Whether one more turn may wait here, under this thread's and the account's limits.
  bool room_for_turn() const;
  void start_next();

  AgentContext& context_;
  ChatIdentity who_;
  std::string thread_id_;
  bool incognito_;
  std::function<void(bool)> on_activity_;
  std::function<void()> on_idle_;
  std::function<int()> account_turns_;
  std::set<ChatSocket*> sockets_;
  std::deque<Pending> queue_;
  std::unique_ptr<Turn> turn_;
  std::set<std::string> unsaved_ids_;  // ids received in an incognito conversation
};

}  // namespace velto::agent
