#pragma once
// What a turn will do, as a list of timed steps: events to stream, raw frames and socket
// closes (scenarios), a pause for the user's approval with what follows each answer, and
// actions that run when their time comes (a tool touching the user's data) and return the
// steps that report on them.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velto::agent {

struct Step {
  enum class Kind { kEvent, kRaw, kClose, kApproval, kAction };
  Kind kind = Kind::kEvent;
  int delay_ms = 0;
  nlohmann::json event;  // kEvent; for kApproval the approval_request or plan_request
  std::string raw;       // kRaw: sent exactly as written, even when it is not JSON
  int close_code = 1000;  // kClose; 1006 drops the connection without a close frame
  std::string close_reason;
  std::vector<Step> on_allow, on_deny;             // kApproval
  std::function<std::vector<Step>()> action;       // kAction
  // A "done" whose missing fields (full reply, model, token counts) the turn fills in from
  // what it streamed; scenario steps are sent exactly as written instead.
  bool fill_done = false;

  static Step emit(nlohmann::json event, int delay_ms) {
    Step step;
    step.event = std::move(event);
    step.delay_ms = delay_ms;
    return step;
  }
};

struct TurnPlan {
  std::vector<Step> steps;
  std::string model = "velto-local-1";
  std::int64_t input_tokens = 0;
  // The reply to a steering message, replacing what was left of the turn; without it the
  // turn acknowledges the message and goes on as planned.
  std::function<std::vector<Step>(const std::string& content)> on_steer;
  // Runs once when the turn ends, however it ends (done, stopped, failed): work the turn
  // started elsewhere (its helpers) must not be left running behind it. The events it
  // returns tell the watchers how that work ended.
  std::function<std::vector<nlohmann::json>()> on_end;
};

}  // namespace velto::agent
