// Whether a workflow can run: every required setup slot must hold a value.
import type { Workflow } from "./types";

export const needsSetup = (workflow: Workflow): boolean =>
  (workflow.credentials ?? []).some((slot) => slot.required === true && slot.status === "missing");
