/*
 * Reads the two millisecond flags into the options; a refused value leaves the earlier one in
 * place.
 */
#include "workflows/workflow_options.h"

#include <charconv>

namespace velto::workflows {

bool apply_workflow_flag(const std::string& flag, const std::string& value, WorkflowOptions& options,
                         std::string& error) {
  int* target = flag == "--workflow-pacing-ms" ? &options.pacing_ms
                : flag == "--workflow-keepalive-ms" ? &options.stream_keepalive_ms
                                                     : nullptr;
  if (!target) return false;
  int parsed = 0;
  auto [end, failed] = std::from_chars(value.data(), value.data() + value.size(), parsed);
  // The number must fill the whole text: "60ms" parses as 60 but stops at the m, so it is refused,
  // as are "" and "0".
  if (failed != std::errc() || end != value.data() + value.size() || parsed < 1 || parsed > 3600000)
    error = flag + " takes a number of milliseconds from 1 to 3600000.";
  else *target = parsed;
  return true;
}

}  // namespace velto::workflows
