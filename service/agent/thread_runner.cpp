/*
 * Runs one conversation's work through a single Turn at a time and sends the turn's events to the
 * joined sockets. Messages, late steers, carry-ons and openings become queue entries; start_next
 * makes a plan from the front entry and starts it, and turn_ended moves on to the next. The
 * running turn and the queue together count against the limits, so each way in checks for room
 * before it adds an entry.
 */
#include "agent/thread_runner.h"

#include <vector>

#include "agent/chat_socket.h"
#include "storage/timestamps.h"

namespace velto::agent {

using nlohmann::json;

namespace {

// The client shows an "error" event as a failed turn, with its message and "Try again".
const json& too_many_turns() {
  static const json event = {
      {"type", "error"},
      {"code", "TOO_MANY_TURNS"},
      {"message", "Velto already has a lot of your messages to answer. Wait for those replies, then send this again."}};
  return event;
}

}  // namespace

ThreadRunner::ThreadRunner(AgentContext& context, ChatIdentity who, std::string thread_id, bool incognito,
                           std::function<void(bool)> on_activity, std::function<void()> on_idle,
                           std::function<int()> account_turns)
    : context_(context), who_(std::move(who)), thread_id_(std::move(thread_id)), incognito_(incognito),
      on_activity_(std::move(on_activity)), on_idle_(std::move(on_idle)), account_turns_(std::move(account_turns)) {}

ThreadRunner::~ThreadRunner() = default;

void ThreadRunner::join(ChatSocket& socket) {
  sockets_.insert(&socket);
  if (turn_) turn_->replay_pending_approval();
}

void ThreadRunner::leave(ChatSocket& socket) {
  sockets_.erase(&socket);
  // With a turn running or queued the runner is not idle yet; turn_ended makes this call later if
  // no socket has joined by then.
  if (idle()) on_idle_();
}

bool ThreadRunner::store_user_message(const std::string& id, const std::string& content, bool voice) {
  // The set does the work of the database here: insert reports false for an id seen before, and
  // nothing is written to the thread store.
  if (incognito_) return unsaved_ids_.insert(id).second;
  json stored = {{"role", "user"}, {"content", content}, {"at", storage::now_ms()}};
  if (voice) stored["voice"] = true;
  return context_.threads.add_user_message(who_.profile_id, thread_id_, id, stored);
}

bool ThreadRunner::already_received(const std::string& id) {
  return incognito_ ? unsaved_ids_.count(id) != 0 : context_.threads.has_client_message(who_.profile_id, id);
}

bool ThreadRunner::room_for_turn() const {
  // Both limits count the running turn. With a thread limit of 3, one running and two waiting make
  // 3, and 3 < 3 refuses the next.
  return turns_held() < context_.options.max_turns_per_thread &&
         account_turns_() < context_.options.max_turns_per_user;
}

void ThreadRunner::message(ChatSocket& from, const std::string& id, const std::string& content, bool voice,
                           bool plan_mode) {
  // A repeat passes even when there is no room, since it needs no turn: it is acknowledged below
  // without an error.
  if (!room_for_turn() && !already_received(id)) {
    // Acknowledged all the same, or the client would keep sending it again; never stored,
    // so the history holds no question left without its answer.
    from.send({{"type", "received"}, {"id", id}});
    from.send(too_many_turns());
    return;
  }
  const bool fresh = store_user_message(id, content, voice);
  // Acknowledged after it is stored, so the client drops it from its outbox only once it
  // can no longer be lost; a repeat is acknowledged again but never stored or answered twice.
  from.send({{"type", "received"}, {"id", id}});
  if (!fresh) return;
  queue_.push_back({content, plan_mode});
  // If a turn is running, the entry waits until turn_ended picks it up.
  if (!turn_) start_next();
}

void ThreadRunner::stop(ChatSocket& from) {
  if (turn_) {
    // Only the running turn is told to stop. Queued entries stay, and the next one starts when
    // this turn ends.
    turn_->stop();
  } else {
    from.send({{"type", "stop_ack"}, {"stopping", false}});
  }
}

bool ThreadRunner::approve(const std::string& id, bool allow) { return turn_ && turn_->answer(id, allow); }

void ThreadRunner::steer(ChatSocket& from, const std::string& id, const std::string& content, bool plan_mode) {
  if (turn_) {
    turn_->steer(id, content);
    return;
  }
  // The turn it was meant for has ended: it becomes the next message of the thread.
  if (!room_for_turn()) {
    from.send(too_many_turns());
    return;
  }
  // A repeated id takes the other branch: it still gets its "steered" event, but no second turn.
  if (store_user_message(id, content, false)) {
    emit({{"type", "steered"}, {"id", id}, {"content", content}});
    queue_.push_back({content, plan_mode});
    start_next();
  } else {
    emit({{"type", "steered"}, {"id", id}, {"content", content}});
  }
}

void ThreadRunner::unsteer(const std::string& id) {
  if (turn_) turn_->unsteer(id);
}

void ThreadRunner::carry_on(ChatSocket& from, bool plan_mode) {
  if (!room_for_turn()) {
    from.send(too_many_turns());
    return;
  }
  // The kind decides how this runs: start_next skips the scenario match and calls the agent's
  // carry_on. Nothing is stored as a user message.
  queue_.push_back({"continue", plan_mode, Pending::Kind::kCarryOn});
  if (!turn_) start_next();
}

void ThreadRunner::open_conversation() {
  if (working() || !room_for_turn()) return;
  queue_.push_back({"", false, Pending::Kind::kOpening});
  start_next();
}

// Call this only when no turn is running, because assigning turn_ would destroy the one in
// progress. An empty queue is fine and does nothing.
void ThreadRunner::start_next() {
  if (queue_.empty()) return;
  Pending next = std::move(queue_.front());
  queue_.pop_front();
  AgentRequest request;
  request.text = words_of_user(next.text);
  request.plan_mode = next.plan_mode;
  request.user_id = who_.user_id;
  request.profile_id = who_.profile_id;
  request.thread_id = thread_id_;
  request.incognito = incognito_;
  TurnPlan plan;
  // Only a user's message can match a scenario, and a match supplies the steps without asking the
  // agent for a plan.
  const Scenario* scenario = next.kind == Pending::Kind::kMessage ? context_.scenarios.match(next.text) : nullptr;
  if (next.kind == Pending::Kind::kCarryOn) {
    plan = context_.agent.carry_on(request);
  } else if (scenario) {
    plan.steps = scenario_steps(*scenario);
  } else {
    // The account may be gone by the time a queued turn starts; name and email are then empty and
    // the turn still runs.
    auto user = context_.users.find_by_id(who_.user_id);
    request.user_email = user ? user->email : "";
    request.user_name = user ? user->name : "";
    plan = next.kind == Pending::Kind::kOpening ? context_.agent.opening(request) : context_.agent.plan_for(request);
  }
  TurnStorage storage;
  if (!incognito_) storage = {&context_.threads, who_.profile_id, thread_id_};
  turn_ = std::make_unique<Turn>(*this, std::move(storage), std::move(plan));
  // turn_ is set before this callback and before start, so working() is already true for anything
  // they call back into.
  on_activity_(true);
  turn_->start();
}

void ThreadRunner::emit(const json& event) {
  // Copied: a send may fail and close a socket, which leaves this thread.
  const std::vector<ChatSocket*> sockets(sockets_.begin(), sockets_.end());
  for (ChatSocket* socket : sockets) socket->send(event);
}

void ThreadRunner::emit_raw(const std::string& text) {
  const std::vector<ChatSocket*> sockets(sockets_.begin(), sockets_.end());
  for (ChatSocket* socket : sockets) socket->send_raw(text);
}

void ThreadRunner::close_sockets(int code, const std::string& reason) {
  const std::vector<ChatSocket*> sockets(sockets_.begin(), sockets_.end());
  for (ChatSocket* socket : sockets) socket->close(code, reason);
}

void ThreadRunner::turn_ended() {
  // Called from inside the turn's own timer: it is freed once that callback has returned.
  Turn* finished = turn_.release();
  // Taken before the idle callback frees the turn. Since turn_ is already empty, the finished turn
  // no longer counts and its place is open to the first leftover.
  auto leftovers = finished->take_leftover_steers();
  g_idle_add([](gpointer turn) -> gboolean {
    delete static_cast<Turn*>(turn);
    return G_SOURCE_REMOVE;
  }, finished);
  on_activity_(false);
  for (auto& [id, content] : leftovers) {
    // Each leftover queued uses up a place, so room is checked every time round. The first one
    // without room ends the loop with a single error event.
    if (!room_for_turn()) {
      emit(too_many_turns());
      break;
    }
    if (!store_user_message(id, content, false)) continue;
    emit({{"type", "steered"}, {"id", id}, {"content", content}});
    queue_.push_back({content, false});
  }
  // Entries queued before the turn ended are ahead of the leftovers and run first.
  if (!queue_.empty()) {
    start_next();
  } else if (idle()) {
    on_idle_();
  }
}

}  // namespace velto::agent
