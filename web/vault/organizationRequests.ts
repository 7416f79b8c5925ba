// How the service files new documents: the user's own instructions, and re-filing everything.
import { request } from "../platform/http/request";
import { jsonBody } from "./jsonBody";
import type { FilingPreference } from "./types";

export const FILING_PREFERENCE_MAX = 2000;

export async function readFilingPreference(): Promise<FilingPreference> {
  const { data } = await request<Partial<FilingPreference>>("dataFiling", "/organization/preference");
  return { preference: data?.preference ?? "", default_preference: data?.default_preference ?? null };
}

export async function saveFilingPreference(preference: string): Promise<void> {
  await request("dataFiling", "/organization/preference", jsonBody("PUT", { preference: preference.trim() }));
}

/** Queues every file for filing again; the number queued. */
export async function refileEverything(): Promise<number> {
  const { data } = await request<{ enqueued?: number }>("dataFiling", "/labeling/reconcile", { method: "POST" });
  return data?.enqueued ?? 0;
}
