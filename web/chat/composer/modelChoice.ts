// The composer's model and effort switcher, as rules: when it shows, what its button says,
// and the OpenRouter list it offers.

export interface ModelSettings {
  provider: string;
  model: string;
  base_url?: string | null;
  has_api_key?: boolean;
  allow_selection?: boolean;
  is_default?: boolean;
  live_voice?: boolean;
}

export type SwitcherMode = "hidden" | "nameOnly" | "menu";

export function switcherMode(settings: ModelSettings | null | undefined): SwitcherMode {
  if (!settings || settings.is_default === true || settings.allow_selection !== true) return "hidden";
  if (settings.provider === "custom") return "nameOnly";
  if (settings.provider !== "openrouter" && settings.has_api_key === true) return "nameOnly";
  return "menu";
}

/** The part of the id after its last "/"; "Default model" without one. */
export function modelShortName(id: string | null | undefined): string {
  const trimmed = id?.trim() ?? "";
  if (!trimmed) return "Default model";
  return trimmed.slice(trimmed.lastIndexOf("/") + 1);
}

export interface EffortLevel {
  label: string;
  budget: string;
  hint: string;
}

export const EFFORT_LEVELS: readonly EffortLevel[] = [
  { label: "Default", budget: "", hint: "Platform setting" },
  { label: "Off", budget: "off", hint: "Answer immediately" },
  { label: "Low", budget: "1024", hint: "Fastest" },
  { label: "Medium", budget: "4096", hint: "Balanced" },
  { label: "High", budget: "16384", hint: "For hard problems" },
];

export function effortLabel(budget: string | null | undefined): string {
  const value = budget ?? "";
  return EFFORT_LEVELS.find((level) => level.budget === value)?.label ?? `${value} tokens`;
}

export interface ModelOption {
  id: string;
  label: string;
  reasoning: boolean;
}

/** OpenRouter's public list: sorted by label, the current model first (added when missing). */
export function parseModelList(body: unknown, currentId: string | null): ModelOption[] {
  const data = (body as { data?: unknown } | null)?.data;
  const models: ModelOption[] = [];
  if (Array.isArray(data)) {
    for (const entry of data) {
      const record = (entry ?? {}) as Record<string, unknown>;
      const id = typeof record.id === "string" ? record.id.trim() : "";
      if (!id) continue;
      const name = typeof record.name === "string" ? record.name.trim() : "";
      const parameters = Array.isArray(record.supported_parameters) ? record.supported_parameters : [];
      models.push({ id, label: name || id, reasoning: parameters.includes("reasoning") });
    }
  }
  models.sort((a, b) => a.label.localeCompare(b.label));
  if (!currentId) return models;
  const index = models.findIndex((model) => model.id === currentId);
  if (index < 0) return [{ id: currentId, label: currentId, reasoning: false }, ...models];
  const [current] = models.splice(index, 1);
  return [current, ...models];
}

export const MODEL_MENU_LIMIT = 30;

export function modelsMatching(models: readonly ModelOption[], search: string): ModelOption[] {
  const needle = search.trim().toLowerCase();
  const matching = needle
    ? models.filter((model) => model.id.toLowerCase().includes(needle) || model.label.toLowerCase().includes(needle))
    : models;
  return matching.slice(0, MODEL_MENU_LIMIT);
}

/** The "Effort" submenu shows when the model reasons or a budget is already set. */
export function showsEffort(models: readonly ModelOption[], currentId: string | null, budget: string | null | undefined): boolean {
  if ((budget ?? "") !== "") return true;
  return models.some((model) => model.id === currentId && model.reasoning);
}
