// Reading and saving the model and reasoning effort the composer switcher shows.
import { agentConfigRequest } from "../../platform/http/agentConfigRequest";
import { modelListBaseUrl } from "../../platform/endpoints";
import { parseModelList, type ModelOption, type ModelSettings } from "./modelChoice";

export const MODEL_LIST_FAILED = "Failed to load OpenRouter models";

export async function fetchModelSettings(): Promise<ModelSettings | null> {
  return (await agentConfigRequest<ModelSettings>("/llm")) ?? null;
}

export async function saveModel(model: string): Promise<ModelSettings | null> {
  const body = { provider: "openrouter", model: model.trim(), base_url: null };
  return (await agentConfigRequest<ModelSettings>("/llm", { method: "PUT", body: JSON.stringify(body) })) ?? null;
}

export interface ReasoningSettings {
  reasoning_budget?: string;
}

export async function fetchAgentSettings(): Promise<ReasoningSettings | null> {
  return (await agentConfigRequest<ReasoningSettings>("/settings")) ?? null;
}

export async function saveReasoningBudget(budget: string): Promise<ReasoningSettings | null> {
  return (await agentConfigRequest<ReasoningSettings>("/settings", { method: "PUT", body: JSON.stringify({ reasoning_budget: budget }) })) ?? null;
}

/** The public model list: no token, it is not the user's data. */
export async function fetchModelList(currentId: string | null): Promise<ModelOption[]> {
  const response = await fetch(`${modelListBaseUrl()}/api/v1/models?output_modalities=text`);
  if (!response.ok) throw new Error(MODEL_LIST_FAILED);
  return parseModelList(await response.json(), currentId);
}
