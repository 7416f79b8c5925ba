import { beforeEach, describe, expect, it } from "vitest";
import { fakeFetch, json, jwt } from "../testing/fakeFetch";
import { resetVaultAccessToken } from "./accessToken";
import { authenticatedFetch } from "./authenticatedFetch";
import { registerConfirmationHost } from "./confirmation";

const RESOURCE = "http://127.0.0.1:8686/v1/vault/items";

/** A service that hands out numbered tokens and answers the resource with `answers` in turn. */
function service(...answers: ((token: string) => Response)[]) {
  let issued = 0;
  let served = 0;
  return fakeFetch(({ url, headers }) => {
    if (url.endsWith("/api/auth/vault-token")) return json({ token: jwt({ n: ++issued, exp: 4102444800 }) });
    const token = headers.get("Authorization")!.replace("Bearer ", "");
    return answers[Math.min(served++, answers.length - 1)](token);
  });
}
const tokenNumber = (authorization: string | null) => JSON.parse(atob(authorization!.split(".")[1])).n;

beforeEach(() => resetVaultAccessToken());

describe("authenticatedFetch", () => {
  it("adds the bearer token to a copy of the caller's headers", async () => {
    const fake = service(() => json({ success: true }));
    const headers = new Headers({ Accept: "application/json" });
    await authenticatedFetch(RESOURCE, { headers });
    const call = fake.callsTo("/v1/vault/items")[0];
    expect(call.headers.get("Accept")).toBe("application/json");
    expect(call.headers.get("Authorization")).toMatch(/^Bearer /);
    expect(headers.has("Authorization")).toBe(false);
  });

  it("repeats a refused request once with a newly fetched token", async () => {
    const fake = service(() => json({}, 401), () => json({ success: true }));
    const reply = await authenticatedFetch(RESOURCE);
    expect(reply.status).toBe(200);
    const [first, second] = fake.callsTo("/v1/vault/items");
    expect(tokenNumber(first.headers.get("Authorization"))).toBe(1);
    expect(tokenNumber(second.headers.get("Authorization"))).toBe(2);
  });

  it("returns a second 401 to the caller", async () => {
    const fake = service(() => json({}, 401));
    expect((await authenticatedFetch(RESOURCE)).status).toBe(401);
    expect(fake.callsTo("/v1/vault/items")).toHaveLength(2);
  });

  it("after the user confirms, drops the cached token and repeats with a fresh one", async () => {
    const stop = registerConfirmationHost(async () => true);
    try {
      const fake = service(() => json({ code: "CONFIRMATION_REQUIRED" }, 403), () => json({ success: true }));
      expect((await authenticatedFetch(RESOURCE)).status).toBe(200);
      const [first, second] = fake.callsTo("/v1/vault/items");
      expect(tokenNumber(first.headers.get("Authorization"))).toBe(1);
      expect(tokenNumber(second.headers.get("Authorization"))).toBe(2);
    } finally {
      stop();
    }
  });
});
