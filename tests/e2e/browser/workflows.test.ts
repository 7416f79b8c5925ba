// Workflows in Chromium against the real service: one made from a template, run now and
// watched step by step; a step that fails and is retried; a run that waits for a form, which
// is filled and resumes the run to the end; and a run whose stream is cut mid-run by a reload
// and whose view catches up with every event exactly once.
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { accessToken, BUILT_API_PORT, BUILT_WEB_PORT, requirePortFree } from "../support/agent-api";
import { launchChromiumForBuiltInterface } from "../support/browser";
import { keepFailedScreenshot } from "../support/failedScreenshot";
import { startService, type Service } from "../support/service";
import { BUILT_WEB, expectSignedIn, signInWithPassword } from "./signInApp";

const SCREENSHOT_DIR = join(tmpdir(), "velto-workflows");

let service: Service;
let browser: Browser;
let context: BrowserContext;
let page: Page;
let account: Account;

beforeAll(async () => {
  await Promise.all([requirePortFree(BUILT_API_PORT), requirePortFree(BUILT_WEB_PORT)]);
  // Slow enough pacing that a run can be watched, and cut, while it plays.
  service = await startService(["--workflow-pacing-ms", "300"]);
  browser = await launchChromiumForBuiltInterface(service);
  account = await createVerifiedAccount(service, newAccount("flows"));
  context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  await context.addInitScript(() => localStorage.setItem("velto:workflows-enabled", "true"));
  page = await context.newPage();
}, 60_000);
afterEach(async ({ task }) => {
  await keepFailedScreenshot(task, SCREENSHOT_DIR, "failed", (path) => page.screenshot({ path, fullPage: true }));
});
afterAll(async () => {
  await context?.close();
  await browser?.close();
  await service?.stop();
});

async function api<T>(method: string, path: string, body?: unknown): Promise<T> {
  const reply = await fetch(`${service.api}/v1/agent${path}`, {
    method,
    headers: { Authorization: `Bearer ${await accessToken(service, account)}`, "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = (await reply.json()) as { data?: T } & T;
  if (!reply.ok) throw new Error(`${method} ${path}: ${reply.status} ${JSON.stringify(json)}`);
  return (json.data ?? json) as T;
}

const step = (id: string) => page.locator(`article[data-step="${id}"]`).last();
const runStatus = () => page.getByTestId("run-status");

async function openWorkflows() {
  await page.getByRole("navigation", { name: "Main" }).getByRole("button", { name: /^Workflows/ }).click();
}

describe("workflows", () => {
  let workflowId = "";

  test("made from a template, run now, its steps stream in to the end", async () => {
    await page.goto(BUILT_WEB + "/");
    await signInWithPassword(page, account.email, account.password);
    await expectSignedIn(page, account.name);
    await openWorkflows();
    // Nothing to list yet: the screen goes to making one by itself.
    await page.getByRole("heading", { name: "New workflow" }).waitFor();
    await page.getByRole("button", { name: /^Daily briefing/ }).click();
    await expect.poll(() => page.getByLabel("Name").inputValue()).toBe("Daily briefing");
    await expect.poll(() => page.getByLabel("Instructions").inputValue()).toContain("Every weekday at 8 AM");
    await page.getByRole("button", { name: "Save workflow" }).click();
    await page.getByText("Workflow saved.").waitFor();

    const list = await api<Array<{ id: string; label: string; is_active: boolean; triggers: Array<{ trigger_type: string; config: { expression: string } }> }>>("GET", "/workflows");
    expect(list.map((w) => [w.label, w.is_active, w.triggers[0]?.trigger_type, w.triggers[0]?.config.expression])).toEqual([["Daily briefing", true, "cron", "0 8 * * 1-5"]]);
    workflowId = list[0]!.id;

    // The workflow's own thread opens with the request to build it.
    const drafts = () => page.evaluate(() => [...document.querySelectorAll("textarea")].map((area) => area.value).join("\n"));
    await expect.poll(drafts, { timeout: 10_000 }).toContain("Build this workflow for me: Daily briefing\n\nEvery weekday at 8 AM");

    await openWorkflows();
    await page.getByRole("heading", { name: "Workflows", level: 1 }).waitFor();
    await page.getByRole("row", { name: /Daily briefing/ }).getByText("Never run").waitFor();
    await page.getByRole("button", { name: "Run Daily briefing" }).click();
    await page.getByText("Run started.").waitFor();
    await expect.poll(() => step("agent1").getAttribute("data-status"), { timeout: 10_000 }).toBe("running");
    await expect.poll(() => runStatus().textContent(), { timeout: 20_000 }).toBe("Succeeded");
    await expect.poll(() => step("agent1").getAttribute("data-status")).toBe("success");
    await expect(page.getByRole("button", { name: "Run again from start" }).isVisible()).resolves.toBe(true);
  }, 60_000);

  test("a failed step is retried, the run waits for its form, and the answer finishes it", async () => {
    await api("PATCH", `/workflows/${workflowId}`, {
      steps: [
        { id: "gather", label: "Gather", kind: "agent", instructions: "find invoices", fail_attempts: 1, max_attempts: 1 },
        {
          id: "approve",
          label: "Approve",
          kind: "form",
          form: { version: 1, prompt: "Approve the briefing", fields: [{ key: "note", type: "string", label: "Note", required: true }, { key: "send", type: "boolean", label: "Send it" }] },
        },
      ],
    });
    await page.getByRole("button", { name: "Run again from start" }).click();
    await expect.poll(() => runStatus().textContent(), { timeout: 20_000 }).toBe("Failed");
    await expect.poll(() => step("gather").getAttribute("data-status")).toBe("failed");

    await step("gather").getByRole("button", { name: "Retry this step" }).click();
    await page.getByText("Step retrying.").waitFor();
    await expect.poll(() => runStatus().textContent(), { timeout: 20_000 }).toBe("Needs input");
    const form = page.getByRole("form", { name: "Answer the run" });
    await form.getByText("Approve the briefing").waitFor();

    await form.getByRole("button", { name: "Submit" }).click();
    await form.getByText("Note is required.").waitFor();
    await form.getByLabel("Note *").fill("  Looks good  ");
    await form.getByLabel("Send it").check();
    await form.getByRole("button", { name: "Submit" }).click();
    await page.getByText("Run resumed.").waitFor();
    await expect.poll(() => runStatus().textContent(), { timeout: 20_000 }).toBe("Succeeded");
    await expect.poll(() => step("approve").getAttribute("data-status")).toBe("success");
  }, 60_000);

  test("a stream cut mid-run catches up with every event once", async () => {
    await api("PATCH", `/workflows/${workflowId}`, {
      steps: [
        { id: "first", label: "First", kind: "agent", instructions: "find notes about the plan" },
        { id: "second", label: "Second", kind: "agent", instructions: "find notes about the budget" },
        { id: "third", label: "Third", kind: "agent", instructions: "find notes about the team" },
        { id: "fourth", label: "Fourth", kind: "agent", instructions: "find notes about the dates" },
      ],
    });
    const streamed: string[] = [];
    page.on("request", (request) => {
      if (request.url().includes("/stream?after_seq=")) streamed.push(new URL(request.url()).searchParams.get("after_seq")!);
    });
    page.on("requestfailed", (request) => {
      if (request.url().includes("/stream?after_seq=")) streamed.push(`failed ${request.failure()?.errorText}`);
    });
    await page.getByRole("button", { name: "Run again from start" }).click();
    await expect.poll(() => step("first").getAttribute("data-status"), { timeout: 10_000 }).toBe("running");
    const runId = decodeURIComponent(new URL(page.url()).hash.split("/").at(-1)!);

    // Reloading cuts the open stream mid-run; the new page reads the events so far and
    // streams on from the last of them.
    await page.reload();
    await expect.poll(() => runStatus().textContent(), { timeout: 40_000 }).toBe("Succeeded");
    expect(streamed[0]).toBe("0");
    expect(streamed).toContain("failed net::ERR_ABORTED");
    const resumedFrom = Number(streamed.at(-1));
    expect(resumedFrom, JSON.stringify(streamed)).toBeGreaterThan(0);

    // Every step shows once, finished, as the service stored it.
    const detail = await api<{ step_runs: Array<{ step_id: string; status: string }> }>("GET", `/runs/${runId}`);
    expect(detail.step_runs.map((s) => [s.step_id, s.status])).toEqual([["first", "success"], ["second", "success"], ["third", "success"], ["fourth", "success"]]);
    for (const id of ["first", "second", "third", "fourth"]) await expect.poll(() => step(id).getAttribute("data-status")).toBe("success");
    await expect.poll(() => page.locator("article[data-step]").count()).toBe(4);
  }, 90_000);
});
