import { describe, expect, it } from "vitest";
import { fakeFetch } from "../../platform/testing/fakeFetch";
import {
  deliverableRequestUrl,
  fetchDeliverable,
  LINK_EXPIRED,
  LINK_INVALID,
  TOKEN_MISSING,
  TOKEN_NOT_READY,
} from "./deliverableDownload";

const READY = "aaaaaaaaaaa.bbbbbbbbbbb.ccccccccccc";
const PATH = "/api/agent/deliverables/download";

describe("deliverableRequestUrl", () => {
  it.each([
    ["a relative link resolves against the agent API", `${PATH}?token=${READY}`, "https://agent.example", `https://agent.example${PATH}?token=${READY}`],
    ["the query is reduced to the token", `https://files.example${PATH}?name=a.pdf&token=${READY}&x=1#frag`, "https://agent.example", `https://files.example${PATH}?token=${READY}`],
    ["a base with a path keeps it", `api/agent/deliverables/download?token=${READY}`, "https://host.example/agent/", `https://host.example/agent/api/agent/deliverables/download?token=${READY}`],
  ])("%s", (_name, link, base, expected) => {
    expect(deliverableRequestUrl(link, base)).toBe(expected);
  });
});

describe("fetchDeliverable", () => {
  const link = `https://files.example${PATH}?token=${READY}&extra=1`;

  it("fetches with the token alone, without credentials, and keeps the type", async () => {
    const { calls } = fakeFetch(() => new Response("%PDF", { headers: { "Content-Type": "application/pdf; charset=binary" } }));
    const { blob, type } = await fetchDeliverable(link);
    expect(calls.map((call) => call.url)).toEqual([`https://files.example${PATH}?token=${READY}`]);
    expect(calls[0].headers.has("Authorization")).toBe(false);
    expect(calls[0].init.credentials).toBe("omit");
    expect(type).toBe("application/pdf");
    expect(await blob.text()).toBe("%PDF");
  });

  it("falls back to a generic type", async () => {
    fakeFetch(() => new Response(new Blob([new Uint8Array([1, 2])])));
    expect((await fetchDeliverable(link)).type).toBe("application/octet-stream");
  });

  it.each([
    [401, LINK_INVALID],
    [410, LINK_EXPIRED],
    [500, "Download failed (500)."],
    [404, "Download failed (404)."],
  ])("answers status %d with %j", async (status, message) => {
    fakeFetch(() => new Response("nope", { status }));
    await expect(fetchDeliverable(link)).rejects.toThrow(message);
  });

  it.each([
    ["a token still arriving", `${PATH}?token=eyJhbGc`, TOKEN_NOT_READY],
    ["no token", `${PATH}?name=a.pdf`, TOKEN_MISSING],
    ["an empty token", `${PATH}?token=`, TOKEN_MISSING],
  ])("refuses %s before fetching", async (_name, badLink, message) => {
    const { calls } = fakeFetch(() => new Response("x"));
    await expect(fetchDeliverable(badLink)).rejects.toThrow(message);
    expect(calls).toHaveLength(0);
  });
});
