// Which workflows the list shows and in what order.
import type { Workflow } from "./types";

export const isReadOnlyWorkflow = (workflow: Workflow): boolean => workflow.is_system === true || workflow.editable !== true;

/**
 * Provided workflows that are paused are left out; the search is matched locally too (label,
 * description, instructions, slug, tags); newest last run first, never-run ones after, then by label.
 */
export function visibleWorkflows(workflows: Workflow[], search: string): Workflow[] {
  const needle = search.trim().toLowerCase();
  const matches = (workflow: Workflow) =>
    !needle ||
    [workflow.label, workflow.description, workflow.instructions, workflow.slug, ...(workflow.tags ?? [])].some((text) => text?.toLowerCase().includes(needle));
  return workflows
    .filter((workflow) => (workflow.is_active || !workflow.is_system) && matches(workflow))
    .sort((a, b) => {
      const at = a.last_run_at ?? "";
      const bt = b.last_run_at ?? "";
      if (at !== bt) return !at ? 1 : !bt ? -1 : at < bt ? 1 : -1;
      return a.label.localeCompare(b.label);
    });
}
