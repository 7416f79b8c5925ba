// Reading and saving the model and reasoning effort the composer switcher shows.
import { request } from "../../platform/http/request";
import { parseModelList, type ModelOption, type ModelSettings } from "./modelChoice";

export const MODEL_LIST_FAILED = "Failed to load OpenRouter models";

export async function fetchModelSettings(): Promise<ModelSettings | null> {
  return (await request<ModelSettings>("agentConfig", "/llm")) ?? null;
}

export async function saveModel(model: string): Promise<ModelSettings | null> {
  const body = { provider: "openrouter", model: model.trim(), base_url: null };
  return (await request<ModelSettings>("agentConfig", "/llm", { method: "PUT", body: JSON.stringify(body) })) ?? null;
}

export interface ReasoningSettings {
  reasoning_budget?: string;
}

export async function fetchAgentSettings(): Promise<ReasoningSettings | null> {
  return (await request<ReasoningSettings>("agentConfig", "/settings")) ?? null;
}

export async function saveReasoningBudget(budget: string): Promise<ReasoningSettings | null> {
  return (await request<ReasoningSettings>("agentConfig", "/settings", { method: "PUT", body: JSON.stringify({ reasoning_budget: budget }) })) ?? null;
}

/** The public model list: no token, it is not the user's data. */
export async function fetchModelList(currentId: string | null): Promise<ModelOption[]> {
  const response = await request("modelList", "/api/v1/models?output_modalities=text");
  if (!response.ok) throw new Error(MODEL_LIST_FAILED);
  return parseModelList(await response.json(), currentId);
}
