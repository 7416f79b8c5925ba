#pragma once
// One running turn of the agent: plays its steps on the main loop's timers, writes every
// event into the stored assistant message as it goes, and streams it to whoever watches the
// thread. It does not depend on any socket being open: a turn whose socket dropped plays to
// the end and is stored all the same.

#include <glib.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agent/thread_store.h"
#include "agent/turn_plan.h"
#include "agent/turn_record.h"

namespace velto::agent {

class TurnOutput {
 public:
  virtual ~TurnOutput() = default;
  virtual void emit(const nlohmann::json& event) = 0;
  virtual void emit_raw(const std::string& text) = 0;
  virtual void close_sockets(int code, const std::string& reason) = 0;
  // The turn's last call; the turn may be destroyed once it returns to the main loop.
  virtual void turn_ended() = 0;
};

// Where a turn is stored; an incognito turn has none.
struct TurnStorage {
  ThreadStore* store = nullptr;
  std::string profile_id;
  std::string thread_id;
};

class Turn {
 public:
  Turn(TurnOutput& output, TurnStorage storage, TurnPlan plan);
  ~Turn();
  Turn(const Turn&) = delete;
  Turn& operator=(const Turn&) = delete;

  void start();
  // The user pressed stop: acknowledged at once, the turn ends with what it has.
  void stop();
  // False when no approval with this id is pending.
  bool answer(const std::string& approval_id, bool allow);
  // A message typed while the turn runs; taken at the next step ("steered").
  void steer(const std::string& id, const std::string& content);
  // Withdraws a steering message not yet taken. False when it was taken or never came.
  bool unsteer(const std::string& id);
  // A socket joined the thread mid-turn: it needs the approval still waiting for an answer.
  void replay_pending_approval();
  bool waiting_for_approval() const { return pending_.has_value(); }
  // Steering messages that came too late for this turn; the thread runs them next.
  std::vector<std::pair<std::string, std::string>> take_leftover_steers() { return std::exchange(steers_, {}); }

 private:
  struct PendingApproval {
    std::string id;
    nlohmann::json request;
    std::vector<Step> on_allow, on_deny;
  };

  void schedule(int delay_ms);
  void cancel_timers();
  void run_next();
  void take_steers();
  void send(const nlohmann::json& event);
  void save(bool finished);
  void begin_message();
  void end(const char* settle_reason);
  nlohmann::json done_event() const;

  TurnOutput& output_;
  TurnStorage storage_;
  TurnPlan plan_;
  std::deque<Step> steps_;
  std::optional<TurnRecord> record_;
  std::int64_t row_ = 0;
  std::optional<PendingApproval> pending_;
  std::vector<std::pair<std::string, std::string>> steers_;
  std::int64_t output_chars_ = 0;
  guint timer_ = 0;
  guint approval_timer_ = 0;
  bool ended_ = false;
};

}  // namespace velto::agent
