// Shares waiting to reach their recipients: the service queues them, the client completes them.
import { dataRequest } from "../platform/http/dataRequest";
import { RequestError } from "../platform/errors/requestError";
import { jsonBody } from "./jsonBody";
import type { PropagationJob } from "./types";

export async function listPendingPropagation(): Promise<PropagationJob[]> {
  const { data } = await dataRequest<PropagationJob[]>("/propagation/pending");
  return data ?? [];
}

export async function completePropagation(jobId: string): Promise<unknown> {
  const { data } = await dataRequest(`/propagation/${encodeURIComponent(jobId)}/complete`, jsonBody("POST", {}));
  if (data === undefined || data === null) throw new RequestError("Propagation job was not completed.", 200);
  return data;
}
