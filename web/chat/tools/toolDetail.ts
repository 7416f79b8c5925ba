// The one line under a tool call while it runs: the agent's own words for the step when it sent
// some, else the argument that says best what the call is about. Progress events replace it.

const DETAIL_MAX = 160;

const text = (value: unknown): string => (typeof value === "string" ? value.trim() : "");

function browserDetail(args: Record<string, unknown>): string {
  if (args.action === "navigate") return text(args.url).replace(/^https?:\/\//, "");
  if (args.action === "type") {
    const typed = text(args.text);
    return typed ? `"${typed}"` : "";
  }
  return "";
}

function workflowDraftDetail(args: Record<string, unknown>): string | null {
  if (args.action === "generate_step") return text(args.prompt);
  if (args.action === "generate_steps") {
    const steps = Array.isArray(args.steps) ? args.steps.filter((step) => text(step) !== "").length : 0;
    return `${steps} ${steps === 1 ? "step" : "steps"}`;
  }
  if (args.action === "set") {
    const spec = args.spec && typeof args.spec === "object" ? (args.spec as Record<string, unknown>) : {};
    return text(spec.label);
  }
  return null;
}

function cut(line: string): string | undefined {
  const trimmed = line.trim();
  if (trimmed === "") return undefined;
  return trimmed.length > DETAIL_MAX ? `${trimmed.slice(0, DETAIL_MAX - 1)}…` : trimmed;
}

/** `name` is the normalised tool name. */
export function toolDetail(name: string, args: Record<string, unknown>, detail: string | undefined): string | undefined {
  if (detail && detail.trim() !== "") return cut(detail);
  if (name === "browser" || name.endsWith("__browser")) return cut(browserDetail(args));
  if (name === "veltor_vault__workflow_draft") {
    const draft = workflowDraftDetail(args);
    if (draft !== null) return cut(draft);
  }
  for (const key of ["query", "prompt", "path", "range", "skill"]) {
    const value = text(args[key]);
    if (value) return cut(value);
  }
  return undefined;
}
