import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred, json } from "../testing/fakeFetch";
import { registerConfirmationHost, withConfirmation } from "./confirmation";

const confirmationRequired = () => json({ success: false, error: { code: "CONFIRMATION_REQUIRED", message: "Confirm" } }, 403);

/** A request whose first reply is `first` and every later one 200. */
function requestAnswering(first: () => Response) {
  let n = 0;
  return vi.fn(async () => (n++ === 0 ? first() : json({ success: true, data: "again" })));
}

let unregister: (() => void) | null = null;
afterEach(() => {
  unregister?.();
  unregister = null;
});

describe("withConfirmation", () => {
  it("answers no at once when no prompt host is mounted", async () => {
    const request = requestAnswering(confirmationRequired);
    const confirm = vi.fn();
    const reply = await withConfirmation(request, confirm);
    expect(reply.status).toBe(403);
    expect(request).toHaveBeenCalledTimes(1);
    expect(confirm).not.toHaveBeenCalled();
  });

  it("returns the first 403, still readable, and fires nothing else when the prompt is dismissed", async () => {
    const host = vi.fn(async () => false);
    unregister = registerConfirmationHost(host);
    const request = requestAnswering(confirmationRequired);
    const confirm = vi.fn();
    const reply = await withConfirmation(request, confirm);
    expect(host).toHaveBeenCalledTimes(1);
    expect(request).toHaveBeenCalledTimes(1);
    expect(confirm).not.toHaveBeenCalled();
    expect((await reply.json()).error.code).toBe("CONFIRMATION_REQUIRED");
  });

  it("runs the confirm action and repeats the request once when the user confirms", async () => {
    unregister = registerConfirmationHost(async () => true);
    const order: string[] = [];
    const request = vi.fn(async () => {
      order.push("request");
      return confirmationRequired(); // refused again after confirming: returned, not asked again
    });
    const reply = await withConfirmation(request, () => void order.push("confirm"));
    expect(order).toEqual(["request", "confirm", "request"]);
    expect(reply.status).toBe(403);
  });

  it("shares one prompt between requests that need it at the same time", async () => {
    const answer = deferred<boolean>();
    const host = vi.fn(() => answer.promise);
    unregister = registerConfirmationHost(host);
    const a = requestAnswering(confirmationRequired);
    const b = requestAnswering(() => json({ code: "CONFIRMATION_REQUIRED" }, 403)); // top-level code form
    const both = Promise.all([withConfirmation(a), withConfirmation(b)]);
    await vi.waitFor(() => expect(host).toHaveBeenCalled());
    answer.resolve(true);
    const replies = await both;
    expect(host).toHaveBeenCalledTimes(1);
    expect(replies.map((r) => r.status)).toEqual([200, 200]);
  });

  it("asks again for a later refusal once the first prompt is answered", async () => {
    const host = vi.fn(async () => false);
    unregister = registerConfirmationHost(host);
    await withConfirmation(requestAnswering(confirmationRequired));
    await withConfirmation(requestAnswering(confirmationRequired));
    expect(host).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["a 403 without the code", () => json({ success: false, error: { code: "FORBIDDEN" } }, 403)],
    ["a 403 that is not JSON", () => new Response("Forbidden", { status: 403 })],
    ["a 401 with the code", () => json({ code: "CONFIRMATION_REQUIRED" }, 401)],
  ])("returns %s as it is without asking", async (_name, reply) => {
    const host = vi.fn(async () => true);
    unregister = registerConfirmationHost(host);
    const request = requestAnswering(reply);
    await withConfirmation(request);
    expect(host).not.toHaveBeenCalled();
    expect(request).toHaveBeenCalledTimes(1);
  });

  it("answers no when the last host unmounts while the prompt is open", async () => {
    const never = new Promise<boolean>(() => {});
    const stop = registerConfirmationHost(() => never);
    const request = requestAnswering(confirmationRequired);
    const pending = withConfirmation(request);
    await vi.waitFor(() => expect(request).toHaveBeenCalledTimes(1));
    await Promise.resolve();
    stop();
    expect((await pending).status).toBe(403);
    expect(request).toHaveBeenCalledTimes(1);
  });
});
