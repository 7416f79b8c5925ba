// Every fetch is timed and recorded as an "http" network entry. The shell's command channel is a
// script message handler, not a fetch, so native commands never show up here.
import { maskedUrl, maskSecretsInText } from "./maskSecrets";
import type { RecordedFields } from "./pipeline";

const rounded = (ms: number) => Math.round(ms * 100) / 100;

function requestAddress(input: RequestInfo | URL): string {
  if (typeof input === "string") return input;
  if (input instanceof URL) return input.href;
  return input.url;
}

function requestMethod(input: RequestInfo | URL, init: RequestInit | undefined): string {
  const method = init?.method ?? (typeof input === "object" && "method" in input ? input.method : undefined) ?? "GET";
  return method.toUpperCase();
}

/** Status 0 (opaque replies) and 200-399 count as success. */
export const isSuccessStatus = (status: number) => status === 0 || (status >= 200 && status < 400);

export function captureFetch(
  target: { fetch: typeof fetch; location?: Location },
  record: (fields: RecordedFields) => void,
  isEnabled: () => boolean,
  clock: () => number = () => performance.now(),
): void {
  const original = target.fetch;
  target.fetch = function recordedFetch(input: RequestInfo | URL, init?: RequestInit): Promise<Response> {
    if (!isEnabled()) return original.call(target, input, init);
    const started = clock();
    const url = maskedUrl(requestAddress(input), target.location?.href);
    const method = requestMethod(input, init);
    return original.call(target, input, init).then(
      (response) => {
        record({
          kind: "network-request",
          transport: "http",
          url,
          method,
          status: response.status,
          outcome: isSuccessStatus(response.status) ? "success" : "error",
          message: response.statusText || `HTTP ${response.status}`,
          durationMs: rounded(clock() - started),
        });
        return response;
      },
      (error: unknown) => {
        record({
          kind: "network-request",
          transport: "http",
          url,
          method,
          outcome: "error",
          message: maskSecretsInText(error instanceof Error ? error.message : String(error)),
          durationMs: rounded(clock() - started),
        });
        throw error;
      },
    );
  } as typeof fetch;
}
