/*
 * Builds the JSON form of a workflow that replies carry, writing absent optional values as null so
 * that the keys stay the same from one workflow to the next.
 */
#include "workflows/workflow.h"

#include "storage/time_json.h"

namespace velto::workflows {

nlohmann::json workflow_json(const Workflow& w) {
  // Stays null when no next run is known; a known one may still have a null `at` beside its label.
  nlohmann::json next_run = nullptr;
  if (w.next_run) next_run = {{"at", storage::iso8601_or_null(w.next_run->at)}, {"label", w.next_run->label}};
  // The declared settings and their values are left out here: the settings routes send those.
  return {
      {"id", w.id},
      {"slug", w.slug},
      {"label", w.label},
      {"description", w.description ? nlohmann::json(*w.description) : nlohmann::json(nullptr)},
      {"instructions", w.instructions},
      {"category", w.category},
      {"skills", w.skills},
      {"sops", w.sops},
      {"tools", w.tools},
      {"triggers", w.triggers},
      {"is_active", w.is_active},
      {"is_system", w.is_system},
      {"editable", w.editable},
      {"tags", w.tags},
      {"last_run_at", storage::iso8601_or_null(w.last_run_at)},
      {"next_run", next_run},
      {"needs_connections", w.needs_connections},
      {"credentials", w.credentials},
      {"ui", w.ui},
      {"steps", w.steps},
      {"created_at", storage::iso8601(w.created_at)},
      {"updated_at", storage::iso8601(w.updated_at)},
  };
}

}  // namespace velto::workflows
