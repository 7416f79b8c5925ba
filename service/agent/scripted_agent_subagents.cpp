// The scripted agent sending work out to helpers ("subagents"): a "spawn_subagents" tool
// call, a `subagent` event per helper as it starts and ends, and its progress as
// `subagent_frame`s (a tool call, its result, then its answer in small chunks). Each helper
// can be stopped on its own (POST /api/agent/subagents/:child/stop): its next step sees the
// roster say "cancelled" and it stops there. What a helper wrote is kept as its own thread,
// under its child id, so the client can show what it did.

#include "agent/scripted_agent.h"

#include "crypto/ulid.h"
#include "storage/timestamps.h"

namespace velto::agent {

using nlohmann::json;

namespace {

constexpr std::size_t kHelperPieceSize = 24;

// A helper works more slowly than the turn that waits for it.
int helper_delay(int pacing_ms) { return pacing_ms * 2; }

}  // namespace

// One helper as the turn follows it.
struct HelperProgress {
  std::string child_id;
  std::string role;
  std::string task;
  std::string answer;   // what it says once it has finished
  std::string written;  // what it has streamed so far
  std::int64_t started_at = 0;
  bool searched = false;
  bool ended = false;
};

struct HelperRun {
  std::string user_id;
  std::string profile_id;
  std::string thread_id;
  std::string call_id;
  std::string topic;
  std::vector<HelperProgress> helpers;
  bool started = false;
  bool finished = false;
};

namespace {

json usage_of(const HelperProgress& helper) {
  const std::int64_t input = 150 + static_cast<std::int64_t>(helper.task.size()) / 4;
  const std::int64_t output = std::max<std::int64_t>(1, static_cast<std::int64_t>(helper.written.size()) / 4);
  // Priced like a small model: $0.15 per million tokens in, $0.60 out.
  const double cost = (static_cast<double>(input) * 0.15 + static_cast<double>(output) * 0.60) / 1'000'000.0;
  return {{"input_tokens", input}, {"output_tokens", output}, {"cost_usd", cost}};
}

json helper_event(const HelperProgress& helper, const std::string& phase) {
  return {{"type", "subagent"},    {"child_id", helper.child_id}, {"role", helper.role},
          {"task", helper.task},   {"phase", phase},              {"usage", usage_of(helper)}};
}

}  // namespace

std::vector<Step> ScriptedAgent::helper_steps(const AgentRequest& request, const std::string& topic,
                                              std::function<std::vector<json>()>& on_end) {
  if (request.incognito)
    return reply_steps(
        "An incognito chat keeps nothing, so I do not send work out to helpers here. Ask me again in a regular "
        "chat.",
        false);

  auto run = std::make_shared<HelperRun>();
  run->user_id = request.user_id;
  run->profile_id = request.profile_id;
  run->thread_id = request.thread_id;
  run->call_id = next_id("call");
  run->topic = topic;
  run->helpers = {
      {"", "researcher", "Gather what is known about " + topic,
       "Gathered the main points about " + topic + ": what it is, where it comes from and what people say about it.",
       "", 0, false, false},
      {"", "reviewer", "Check the findings about " + topic + " for gaps",
       "Checked the findings about " + topic + ": they hold together, with one open question worth asking you about.",
       "", 0, false, false},
  };
  json tasks = json::array();
  for (const auto& helper : run->helpers) tasks.push_back({{"role", helper.role}, {"task", helper.task}});

  std::vector<Step> steps;
  steps.push_back(event({{"type", "tool_call"},
                         {"name", "spawn_subagents"},
                         {"call_id", run->call_id},
                         {"args", {{"tasks", tasks}}},
                         {"detail", "Sending the work out to " + std::to_string(run->helpers.size()) + " helpers"}}));
  steps.push_back(action(
      [this, run]() {
        std::vector<Step> started;
        const std::int64_t now = storage::now_ms();
        for (auto& helper : run->helpers) {
          helper.child_id = crypto::new_ulid(now);
          helper.started_at = now;
          tools_.subagents.add(run->profile_id,
                               {helper.child_id, run->thread_id, helper.role, helper.task, "running", ""});
          started.push_back(Step::emit(helper_event(helper, "running"), 0));
        }
        run->started = true;
        return started;
      },
      pacing_ms_));

  // Every helper takes a step per round: a search, its result, then its answer piece by piece.
  std::size_t rounds = 0;
  for (const auto& helper : run->helpers)
    rounds = std::max(rounds, 2 + stream_pieces(helper.answer, kHelperPieceSize).size());
  for (std::size_t round = 0; round < rounds; ++round)
    for (std::size_t i = 0; i < run->helpers.size(); ++i)
      steps.push_back(action(
          [this, run, round, i]() -> std::vector<Step> {
            auto& helper = run->helpers[i];
            if (helper.ended) return {};
            const std::string status = tools_.subagents.status(helper.child_id);
            if (status != "running") return {Step::emit(end_helper(*run, helper, status), 0)};
            json frame;
            if (round == 0) {
              frame = {{"type", "tool_call"}, {"name", "vault"}, {"args", {{"action", "search"}, {"query", run->topic}}}};
            } else if (round == 1) {
              helper.searched = true;
              frame = {{"type", "tool_result"}, {"name", "vault"}, {"success", true}};
            } else {
              const auto pieces = stream_pieces(helper.answer, kHelperPieceSize);
              if (round - 2 >= pieces.size()) return {};
              helper.written += pieces[round - 2];
              frame = {{"type", "chunk"}, {"content", pieces[round - 2]}};
            }
            return {Step::emit({{"type", "subagent_frame"}, {"child_id", helper.child_id}, {"frame", frame}}, 0)};
          },
          helper_delay(pacing_ms_)));
  steps.push_back(action([this, run]() { return helpers_finished(run); }, pacing_ms_));

  on_end = [this, run]() {
    std::vector<json> events;
    if (!run->started || run->finished) return events;
    // The turn ended (stopped, failed) before its helpers did: they stop with it.
    for (auto& helper : run->helpers)
      if (!helper.ended) events.push_back(end_helper(*run, helper, "cancelled"));
    return events;
  };
  return steps;
}

json ScriptedAgent::end_helper(HelperRun& run, HelperProgress& helper, const std::string& status) {
  helper.ended = true;
  // Only a helper still running takes `status`; one stopped meanwhile stays stopped.
  tools_.subagents.finish(helper.child_id, status, helper.written);
  const std::string final_status = tools_.subagents.status(helper.child_id);
  const std::int64_t now = storage::now_ms();
  json reply = {{"role", "assistant"},    {"content", helper.written}, {"startedAt", helper.started_at},
                {"at", now},              {"durationMs", now - helper.started_at},
                {"model", preferences_for(run.profile_id).model}};
  if (helper.searched) {
    const json search = {{"name", "vault"}, {"status", "done"}, {"action", "search"}};
    reply["tools"] = json::array({search});
  }
  tools_.threads.add_messages(run.profile_id, helper.child_id,
                              {{{"role", "user"}, {"content", helper.task}, {"at", helper.started_at}}, reply});
  return helper_event(helper, final_status);
}

std::vector<Step> ScriptedAgent::helpers_finished(const std::shared_ptr<HelperRun>& run) {
  std::vector<Step> steps;
  json outcome = json::array();
  std::string reply = "I sent the work out to " + std::to_string(run->helpers.size()) + " helpers.\n\n";
  for (auto& helper : run->helpers) {
    if (!helper.ended) {
      helper.written = helper.answer;
      steps.push_back(Step::emit(end_helper(*run, helper, "done"), 0));
    }
    const std::string status = tools_.subagents.status(helper.child_id);
    outcome.push_back({{"child_id", helper.child_id}, {"role", helper.role}, {"status", status}});
    reply += "- **" + helper.role + "**: " +
             (status == "done" ? helper.answer : std::string("stopped before it finished.")) + "\n";
  }
  run->finished = true;
  steps.push_back(event({{"type", "tool_result"},
                         {"name", "spawn_subagents"},
                         {"call_id", run->call_id},
                         {"success", true},
                         {"output", json{{"subagents", outcome}}.dump()}}));
  for (Step& step : reply_steps(reply, false)) steps.push_back(std::move(step));
  return steps;
}

}  // namespace velto::agent
