/*
 * Plays a queue of timed steps one at a time on the GLib main loop, folding the events that go
 * through send() into the stored reply before the watchers see them. start() opens the reply and
 * arms a timer; run_next() performs the front step and arms the next, until a "done", an empty
 * queue, a failure or stop() leads to end(). An approval step arms no step timer, so the turn
 * rests until answer() puts the chosen branch at the front of the queue. The timer callbacks hold
 * a bare pointer to the turn, so both timers must be gone before it is destroyed.
 */
#include "agent/turn.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "storage/timestamps.h"

namespace velto::agent {

using nlohmann::json;

namespace {

// An approval nobody answers (the window was closed for good) counts as a refusal, so the
// turn ends and its memory is freed.
constexpr guint kApprovalWaitMs = 10 * 60 * 1000;

}  // namespace

// steps_ takes its steps out of plan_, which works because plan_ is declared before it in the
// class and so is built first.
Turn::Turn(TurnOutput& output, TurnStorage storage, TurnPlan plan)
    : output_(output), storage_(std::move(storage)), plan_(std::move(plan)),
      steps_(std::make_move_iterator(plan_.steps.begin()), std::make_move_iterator(plan_.steps.end())) {
  plan_.steps.clear();
}

Turn::~Turn() { cancel_timers(); }

// Each callback zeroes its own id before doing anything else, so a nonzero id here names a source
// still installed; GLib complains when asked to remove one that is gone.
void Turn::cancel_timers() {
  if (timer_) g_source_remove(timer_);
  if (approval_timer_) g_source_remove(approval_timer_);
  timer_ = approval_timer_ = 0;
}

void Turn::begin_message() {
  // row_ goes back to 0 before the insert: if that throws, later saves skip the store instead of
  // overwriting the previous message's row.
  record_.emplace(storage::now_ms());
  row_ = 0;
  if (storage_.store)
    row_ = storage_.store->begin_assistant_message(storage_.profile_id, storage_.thread_id, record_->message());
}

void Turn::save(bool finished) {
  if (!storage_.store || !record_ || !row_) return;
  // A failed write is only logged, so the reply keeps streaming; the next save writes the whole
  // message again.
  try {
    storage_.store->update_assistant_message(row_, record_->message(), finished);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "agent: could not store the reply: %s\n", error.what());
  }
}

void Turn::start() {
  try {
    begin_message();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "agent: could not store the reply: %s\n", error.what());
  }
  // An empty plan still gets a timer, so the turn ends from the main loop and not inside start().
  schedule(steps_.empty() ? 0 : steps_.front().delay_ms);
}

void Turn::schedule(int delay_ms) {
  timer_ = g_timeout_add(static_cast<guint>(std::max(0, delay_ms)), [](gpointer self) -> gboolean {
    auto* turn = static_cast<Turn*>(self);
    turn->timer_ = 0;
    turn->run_next();  // may end the turn: nothing touches it after this
    return G_SOURCE_REMOVE;
  }, this);
}

void Turn::send(const json& event) {
  if (record_) record_->apply(event);
  if (event.value("type", "") == "chunk" && event.contains("content") && event["content"].is_string())
    output_chars_ += static_cast<std::int64_t>(event["content"].get_ref<const std::string&>().size());
  // A "done" is left to end(), which run_next() and stop() call right after it and which saves the
  // message as finished.
  if (event.value("type", "") != "done") save(false);
  output_.emit(event);
}

json Turn::done_event() const {
  // Estimates one token per four bytes streamed over the whole turn, at least 1. With 400 bytes
  // and 31900 input tokens that is 100 output tokens, and history_used is 32000 * 100 / 128000 =
  // 25.
  const std::int64_t output_tokens = std::max<std::int64_t>(1, output_chars_ / 4);
  return {{"type", "done"},
          {"full_response", record_ ? record_->content() : std::string()},
          {"model", plan_.model},
          {"input_tokens", plan_.input_tokens},
          {"cached_input_tokens", 0},
          {"output_tokens", output_tokens},
          {"history_used", std::min<std::int64_t>(100, (plan_.input_tokens + output_tokens) * 100 / 128000)}};
}

void Turn::take_steers() {
  if (steers_.empty()) return;
  auto steers = std::move(steers_);
  steers_.clear();
  for (auto& [id, content] : steers) {
    // The reply so far stays one message; the steering message follows it and whatever the
    // agent says next is a new message, as the transcript shows it.
    if (record_) {
      record_->settle(storage::now_ms(), "Interrupted by your message.");
      save(true);
    }
    if (storage_.store)
      storage_.store->add_user_message(storage_.profile_id, storage_.thread_id, id,
                                       {{"role", "user"}, {"content", content}, {"at", storage::now_ms()}});
    output_.emit({{"type", "steered"}, {"id", id}, {"content", content}});
    begin_message();
    if (plan_.on_steer) {
      auto reply = plan_.on_steer(content);
      // Each reply replaces the queue, so when several messages were waiting only the last one's
      // steps play.
      steps_.assign(std::make_move_iterator(reply.begin()), std::make_move_iterator(reply.end()));
    }
  }
}

void Turn::run_next() {
  if (ended_) return;
  try {
    // Comes before the empty check: a message that arrives after the last step can still refill
    // the queue through on_steer and keep the turn going.
    take_steers();
    if (steps_.empty()) {
      end("The reply ended before this step finished.");
      return;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    switch (step.kind) {
      case Step::Kind::kEvent:
        if (step.fill_done && step.event.is_object()) {
          const json filled = done_event();
          for (auto& [key, value] : filled.items())
            if (!step.event.contains(key)) step.event[key] = value;
        }
        send(step.event);
        if (step.event.is_object() && step.event.value("type", "") == "done") {
          end("The reply ended before this step finished.");
          return;
        }
        break;
      case Step::Kind::kRaw:
        output_.emit_raw(step.raw);
        break;
      case Step::Kind::kClose:
        output_.close_sockets(step.close_code, step.close_reason);
        break;
      case Step::Kind::kApproval:
        // The request is copied, not moved, because it is sent just below and kept for
        // replay_pending_approval().
        pending_ = PendingApproval{step.event.value("id", ""), step.event, std::move(step.on_allow),
                                   std::move(step.on_deny)};
        send(step.event);
        approval_timer_ = g_timeout_add(kApprovalWaitMs, [](gpointer self) -> gboolean {
          auto* turn = static_cast<Turn*>(self);
          turn->approval_timer_ = 0;
          // answer() receives a reference to the id inside pending_, so it must not use it after
          // resetting pending_.
          if (turn->pending_) turn->answer(turn->pending_->id, false);
          return G_SOURCE_REMOVE;
        }, this);
        return;  // resumes on the answer
      case Step::Kind::kAction: {
        auto more = step.action();
        // The new steps go ahead of the rest in their own order: with B, C queued, an action
        // returning x, y leaves x, y, B, C.
        steps_.insert(steps_.begin(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        break;
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "agent: a turn failed: %s\n", error.what());
    steps_.clear();
    send({{"type", "error"}, {"code", "AGENT_FAILED"}, {"message", "Something went wrong on Velto's side. Try again."}});
    end("Something went wrong on Velto's side.");
    return;
  }
  // A step's delay counts from the end of the step before it. An empty queue gets one more pass,
  // which takes late steering messages or ends the turn.
  schedule(steps_.empty() ? 0 : steps_.front().delay_ms);
}

void Turn::stop() {
  if (ended_) return;
  cancel_timers();
  steps_.clear();
  pending_.reset();
  output_.emit({{"type", "stop_ack"}, {"stopping", true}});
  // Goes through send(), unlike the acknowledgement, so the stored message gets its model, counts
  // and time. Messages still in steers_ stay there for take_leftover_steers().
  send(done_event());
  end("Stopped.");
}

bool Turn::answer(const std::string& approval_id, bool allow) {
  // Matching the id keeps a late answer to an earlier approval from deciding the current one.
  if (ended_ || !pending_ || pending_->id != approval_id) return false;
  if (approval_timer_) g_source_remove(approval_timer_);
  approval_timer_ = 0;
  auto& branch = allow ? pending_->on_allow : pending_->on_deny;
  steps_.insert(steps_.begin(), std::make_move_iterator(branch.begin()), std::make_move_iterator(branch.end()));
  pending_.reset();
  schedule(steps_.empty() ? 0 : steps_.front().delay_ms);
  return true;
}

// Only queues the message; while an approval is pending no step runs, so it waits for the answer
// or the timeout.
void Turn::steer(const std::string& id, const std::string& content) {
  if (std::none_of(steers_.begin(), steers_.end(), [&](const auto& s) { return s.first == id; }))
    steers_.emplace_back(id, content);
}

bool Turn::unsteer(const std::string& id) {
  auto it = std::find_if(steers_.begin(), steers_.end(), [&](const auto& s) { return s.first == id; });
  if (it == steers_.end()) return false;
  steers_.erase(it);
  return true;
}

void Turn::replay_pending_approval() {
  if (pending_) output_.emit(pending_->request);
}

void Turn::end(const char* settle_reason) {
  ended_ = true;
  cancel_timers();
  // These events reach the watchers but not the record. A failure here is caught so that the reply
  // is still saved and turn_ended() still called.
  if (plan_.on_end) {
    try {
      for (const json& event : plan_.on_end()) output_.emit(event);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "agent: could not settle a turn's helpers: %s\n", error.what());
    }
  }
  if (record_) {
    record_->settle(storage::now_ms(), settle_reason);
    save(true);
  }
  output_.turn_ended();
}

}  // namespace velto::agent
