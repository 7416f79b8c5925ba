// The sign-in service can be briefly unavailable (503 AUTH_UNAVAILABLE); such a reply is
// waited out a few times instead of being shown to the user.

const MAX_ATTEMPTS = 4;
const MAX_WAIT_MS = 5_000;
const DEFAULT_WAIT_MS = 1_000;

async function isAuthUnavailable(response: Response): Promise<boolean> {
  if (response.status !== 503) return false;
  const body = await response.clone().json().catch(() => null);
  return body?.error?.code === "AUTH_UNAVAILABLE";
}

/** How long to wait before the next attempt, from the reply's Retry-After (seconds). */
export function retryWait(response: Response): number {
  const header = response.headers.get("Retry-After");
  const seconds = header === null || header.trim() === "" ? NaN : Number(header);
  if (!Number.isFinite(seconds) || seconds < 0) return DEFAULT_WAIT_MS;
  return Math.min(seconds * 1000, MAX_WAIT_MS);
}

export async function retryWhileAuthUnavailable(request: () => Promise<Response>): Promise<Response> {
  for (let attempt = 1; ; attempt++) {
    const response = await request();
    if (attempt >= MAX_ATTEMPTS || !(await isAuthUnavailable(response))) return response;
    await new Promise((resolve) => setTimeout(resolve, retryWait(response)));
  }
}
