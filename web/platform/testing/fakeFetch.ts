// A stand-in for `fetch` in unit tests: each call is recorded and answered by a route function.
import { vi } from "vitest";

export interface FetchCall {
  url: string;
  init: RequestInit;
  headers: Headers;
}

export type Route = (call: FetchCall) => Response | Promise<Response>;

export function fakeFetch(route: Route) {
  const calls: FetchCall[] = [];
  const fetch = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const call = { url: String(input), init, headers: new Headers(init.headers) };
    calls.push(call);
    if (init.signal?.aborted) throw new DOMException("The operation was aborted.", "AbortError");
    return route(call);
  });
  vi.stubGlobal("fetch", fetch);
  return { calls, fetch, callsTo: (path: string) => calls.filter((c) => new URL(c.url).pathname === path) };
}

export function json(body: unknown, status = 200, headers: Record<string, string> = {}): Response {
  return new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json", ...headers } });
}

export function text(body: string, status = 200): Response {
  return new Response(body, { status });
}

export function noContent(): Response {
  return new Response(null, { status: 204 });
}

/** A reply that never comes unless the request is aborted. */
export function never(call: FetchCall): Promise<Response> {
  return new Promise((_resolve, reject) => {
    call.init.signal?.addEventListener("abort", () => reject(new DOMException("The operation was aborted.", "AbortError")));
  });
}

function base64Url(text: string): string {
  const bytes = new TextEncoder().encode(text);
  return btoa(String.fromCharCode(...bytes)).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
}

/** An unsigned token of JWT form with the given payload. */
export function jwt(payload: Record<string, unknown>): string {
  return `${base64Url('{"alg":"HS256","typ":"JWT"}')}.${base64Url(JSON.stringify(payload))}.c2lnbmF0dXJl`;
}

/** A promise with its resolver exposed, to hold a reply back until the test lets it go. */
export function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((r) => (resolve = r));
  return { promise, resolve };
}
