// The workflow and run calls against a fake service: what each sends, and how the calls whose
// status matters read success and failure.
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { resetVaultAccessToken } from "../platform/http/accessToken";
import { fakeFetch, json, noContent, type FetchCall } from "../platform/testing/fakeFetch";
import { activateWorkflow, createWorkflow, fetchRunEventsSince, importWorkflow, listInstalledWorkflows, retryRunStep, runWorkflow } from "./workflowCalls";

const TOKEN = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln";

function serve(reply: (call: FetchCall, url: URL) => Response | Promise<Response>) {
  const fake = fakeFetch((call) => (call.url.endsWith("/api/auth/vault-token") ? json({ token: TOKEN }) : reply(call, new URL(call.url))));
  return { resourceCalls: () => fake.calls.filter((c) => !c.url.endsWith("/api/auth/vault-token")) };
}
const envelope = (data: unknown, status = 200) => json({ success: true, data }, status);

beforeEach(() => resetVaultAccessToken());
afterEach(() => vi.unstubAllGlobals());

describe("workflow calls send what the service reads", () => {
  test.each([
    { options: {}, query: "" },
    { options: { page: 2, perPage: 11, search: "  brief " }, query: "?page=2&per_page=11&search=brief" },
    { options: { search: "  " }, query: "" },
  ])("list asks with $query", async ({ options, query }) => {
    const fake = serve(() => envelope([{ id: "w1", label: "A" }]));
    expect(await listInstalledWorkflows(options)).toEqual([{ id: "w1", label: "A" }]);
    expect(new URL(fake.resourceCalls()[0]!.url).search).toBe(query);
  });

  test("create sends the fixed fields and one trigger", async () => {
    const fake = serve(() => envelope({ id: "w1" }, 201));
    const trigger = { trigger_type: "manual", config: {}, enabled: true };
    await createWorkflow({ slug: "brief", label: "Brief", instructions: "Do it", trigger });
    const call = fake.resourceCalls()[0]!;
    expect(new URL(call.url).pathname).toBe("/v1/agent/workflows");
    expect(JSON.parse(String(call.init.body))).toEqual({ category: "general", skills: [], sops: [], tools: [], slug: "brief", label: "Brief", instructions: "Do it", triggers: [trigger] });
  });

  test("ids are encoded in paths", async () => {
    const fake = serve(() => noContent());
    await retryRunStep("run/1", "step 2?");
    expect(new URL(fake.resourceCalls()[0]!.url).pathname).toBe("/v1/agent/runs/run%2F1/steps/step%202%3F/retry");
  });
});

describe("calls that read the status", () => {
  test.each([
    { name: "activated", reply: () => envelope({ id: "w1" }), error: null },
    { name: "already active", reply: () => json({ success: false, error: { message: "Already active." } }, 409), error: null },
    { name: "refused with a message", reply: () => json({ success: false, error: { message: "Bad zone." } }, 400), error: "Bad zone." },
    { name: "refused without one", reply: () => new Response("oops", { status: 500 }), error: "Workflow saved but could not be enabled." },
  ])("activate: $name", async ({ reply, error }) => {
    serve(reply);
    const result = activateWorkflow("w1").then(() => null, (e: Error) => e.message);
    expect(await result).toBe(error);
  });

  test.each([
    { name: "202 with the run", reply: () => json({ success: true, data: { run_id: "r1" } }, 202), outcome: "r1" },
    { name: "202 with a bare id", reply: () => json({ run_id: "r2" }, 202), outcome: "r2" },
    { name: "200 is not a started run", reply: () => envelope({ run_id: "r1" }), outcome: "Expected workflow run to return 202 Accepted with a run_id." },
    { name: "202 without an id", reply: () => json({ success: true, data: {} }, 202), outcome: "Expected workflow run to return 202 Accepted with a run_id." },
    { name: "an error object", reply: () => json({ success: false, error: { message: "Finish setup to run this workflow." } }, 409), outcome: "Finish setup to run this workflow." },
    { name: "an error string", reply: () => json({ error: "Paused." }, 409), outcome: "Paused." },
    { name: "no body", reply: () => new Response(null, { status: 502 }), outcome: "Could not run workflow." },
  ])("run: $name", async ({ reply, outcome }) => {
    serve(reply);
    expect(await runWorkflow("w1").catch((e: Error) => e.message)).toBe(outcome);
  });

  test("run sends an empty input when none is given", async () => {
    const fake = serve(() => json({ run_id: "r1" }, 202));
    await runWorkflow("w1");
    expect(JSON.parse(String(fake.resourceCalls()[0]!.init.body))).toEqual({ input: {} });
  });

  test.each([
    { name: "imported", workflowId: undefined, reply: () => envelope({ id: "w9", label: "Pack" }), outcome: { id: "w9", label: "Pack" } },
    { name: "refused", workflowId: "w1", reply: () => json({ success: false, error: { message: "The manifest is missing." } }, 400), outcome: "The manifest is missing." },
    { name: "refused without a message", workflowId: undefined, reply: () => new Response("", { status: 500 }), outcome: "Could not import workflow." },
  ])("import: $name", async ({ workflowId, reply, outcome }) => {
    vi.spyOn(Intl, "DateTimeFormat").mockImplementation(() => ({ resolvedOptions: () => ({ timeZone: "Asia/Kolkata" }) }) as unknown as Intl.DateTimeFormat);
    const fake = serve(reply);
    expect(await importWorkflow(new Blob([new Uint8Array([80, 75, 3, 4])]), workflowId).catch((e: Error) => e.message)).toEqual(outcome);
    const call = fake.resourceCalls()[0]!;
    expect(new URL(call.url).search).toBe(workflowId ? "?timezone=Asia%2FKolkata&workflow_id=w1" : "?timezone=Asia%2FKolkata");
    expect(call.headers.get("Content-Type")).toBe("application/zip");
    vi.restoreAllMocks();
  });
});

describe("fetchRunEventsSince", () => {
  test("follows next_after_seq until the last page", async () => {
    const pages: Record<string, unknown> = {
      "?after_seq=3": { events: [{ seq: 4 }, { seq: 5 }], next_after_seq: 5 },
      "?after_seq=5": { events: [{ seq: 6 }], next_after_seq: null },
    };
    const fake = serve((_call, url) => envelope(pages[url.search]));
    expect((await fetchRunEventsSince("r1", 3)).map((e) => e.seq)).toEqual([4, 5, 6]);
    expect(fake.resourceCalls()).toHaveLength(2);
  });
});
