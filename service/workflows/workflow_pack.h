#pragma once
// Workflow packs: a zip holding one workflow's definition, read with libzip. The layout:
//   manifest.json      { version: 1, label, slug?, description?, instructions?, category?,
//                        tags?, needs_connections?, triggers?, steps?, settings?, credentials?,
//                        ui? { label, icon } }
//   instructions.md    what the agent is to do (when the manifest has no `instructions`)
//   pages/<name>       optional page files (.html, .js, .css, .json, .md), kept with `ui`
// Nothing else may be in it. Every entry is checked before any is read: names that climb out
// ("..", absolute, backslashes), symbolic links, encrypted entries, too many entries, an entry
// or a total inflated size over the limits are refused with a sentence; so is a missing or
// malformed manifest. A refused pack stores nothing.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "workflows/workflow.h"

namespace velto::workflows {

struct PackLimits {
  std::size_t max_entries = 200;
  std::size_t max_entry_bytes = 1024 * 1024;
  std::size_t max_total_bytes = 8 * 1024 * 1024;
};

// The workflow the pack defines, checked like one made through the routes; cron triggers
// without a zone get `time_zone`. Throws a 400 (HttpError) naming what is wrong.
Workflow workflow_from_pack(std::string_view zip_bytes, const std::string& time_zone, const PackLimits& limits = {});

}  // namespace velto::workflows
