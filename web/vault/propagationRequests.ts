// Shares waiting to reach their recipients: the service queues them, the client completes them.
import { request } from "../platform/http/request";
import { RequestError } from "../platform/errors/requestError";
import { jsonBody } from "./jsonBody";
import type { PropagationJob } from "./types";

export async function listPendingPropagation(): Promise<PropagationJob[]> {
  const { data } = await request<PropagationJob[]>("data", "/propagation/pending");
  return data ?? [];
}

export async function completePropagation(jobId: string): Promise<unknown> {
  const { data } = await request("data", `/propagation/${encodeURIComponent(jobId)}/complete`, jsonBody("POST", {}));
  if (data === undefined || data === null) throw new RequestError("Propagation job was not completed.", 200);
  return data;
}
