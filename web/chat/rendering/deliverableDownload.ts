// Fetching a file the agent produced. The link's token is the whole authorisation, so the
// request carries that and nothing else: the query is reduced to the token, and no bearer is
// sent (the link may name any host the agent chose).
import { agentBaseUrl } from "../../platform/endpoints";
import { deliverableToken, tokenIsReady } from "./deliverableLinks";

export const TOKEN_NOT_READY = "Download link is still loading. Wait for the reply to finish.";
export const TOKEN_MISSING = "Download link is missing its access token.";
export const LINK_INVALID = "Download link is invalid or expired. Ask the agent to generate a new one.";
export const LINK_EXPIRED = "This download link has expired. Ask the agent to generate a new one.";
export const downloadFailedText = (status: number) => `Download failed (${status}).`;

/** The address to fetch: relative links resolve against the agent API, the query keeps only the token. */
export function deliverableRequestUrl(link: string, base: string = agentBaseUrl()): string {
  const url = new URL(link, base.endsWith("/") ? base : `${base}/`);
  const token = url.searchParams.get("token") ?? "";
  url.search = `?token=${encodeURIComponent(token)}`;
  url.hash = "";
  return url.href;
}

/** Why the link cannot be fetched yet, or null when it can. */
export function deliverableLinkProblem(link: string): string | null {
  const token = deliverableToken(link);
  if (token === null || token === "") return TOKEN_MISSING;
  if (!tokenIsReady(token)) return TOKEN_NOT_READY;
  return null;
}

export function statusProblem(status: number): string {
  if (status === 401) return LINK_INVALID;
  if (status === 410) return LINK_EXPIRED;
  return downloadFailedText(status);
}

export interface FetchedDeliverable {
  blob: Blob;
  /** The type the service gave, or "application/octet-stream". */
  type: string;
}

export async function fetchDeliverable(link: string): Promise<FetchedDeliverable> {
  const problem = deliverableLinkProblem(link);
  if (problem !== null) throw new Error(problem);
  const response = await fetch(deliverableRequestUrl(link), { credentials: "omit" });
  if (!response.ok) throw new Error(statusProblem(response.status));
  const type = response.headers.get("Content-Type")?.split(";")[0].trim() || "application/octet-stream";
  const blob = await response.blob();
  return { blob, type };
}
