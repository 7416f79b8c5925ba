#pragma once
// How workflow runs behave: the pause between two streamed step events, how often an idle run
// stream sends a keep-alive comment. Set by flags of velto-service; tests shorten them.

#include <string>

namespace velto::workflows {

struct WorkflowOptions {
  int pacing_ms = 60;
  int stream_keepalive_ms = 15000;
};

// Applies one "--workflow-…" flag. Returns false when `flag` is not one of ours; sets `error`
// (and returns true) when it is ours but the value is refused.
bool apply_workflow_flag(const std::string& flag, const std::string& value, WorkflowOptions& options,
                         std::string& error);

inline constexpr const char* kWorkflowFlagsUsage =
    "Workflow runs:\n"
    "  --workflow-pacing-ms N     pause between streamed step events (60)\n"
    "  --workflow-keepalive-ms N  keep-alive comment on an idle run stream (15000)\n";

}  // namespace velto::workflows
