// Tool calls as the user sees them, in Chromium against the real service, whose scripted agent
// plays the scenario files beside this suite: a turn calling a mix of tools folds its earlier
// steps in normal mode and shows every call in verbose mode, a failed call shows its error
// state, a call running past six seconds shows how long it has run, a stopped call says so,
// and hostile outputs (an untrusted envelope, script, unsafe and signed links, five megabytes
// of text) leave nothing live on the page.
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, test } from "vitest";
import type { Account } from "../support/account";
import { BUILT_WEB_PORT } from "../support/agent-api";
import { browserSuite } from "../support/browserSuite";
import { expectSignedIn, signInWithPassword } from "./signInApp";

const SCENARIOS = fileURLToPath(new URL("../scenarios", import.meta.url));
const VERBOSE_KEY = "velto:verbose-mode-enabled";

const suite = browserSuite("tool-cards", { width: 1400, height: 1000 }, ["--agent-scenarios", SCENARIOS]);
let page: Page;
let account: Account;
beforeAll(() => {
  ({ page, account } = suite);
});

const composerBox = () => page.getByRole("combobox", { name: "Message" });
const stopButton = () => page.getByRole("button", { name: "Stop response", exact: true });
const sendButton = () => page.getByRole("button", { name: "Send message", exact: true });

async function send(text: string): Promise<void> {
  await composerBox().fill(text);
  await composerBox().press("Enter");
  await stopButton().waitFor({ timeout: 10_000 });
}

async function turnEnded(timeout = 40_000): Promise<void> {
  await stopButton().waitFor({ state: "detached", timeout });
  await sendButton().waitFor({ timeout: 5_000 });
}

async function setVerbose(on: boolean): Promise<void> {
  await page.evaluate(
    ([key, value]) => {
      localStorage.setItem(key, value);
      window.dispatchEvent(new StorageEvent("storage", { key }));
    },
    [VERBOSE_KEY, on ? "true" : "false"] as const,
  );
}

/** Every tool row drawn in the transcript now, as "status: text". */
const toolRows = () =>
  page.evaluate(() => [...document.querySelectorAll("[data-tool-status]")].map((row) => `${row.getAttribute("data-tool-status")}: ${(row.textContent ?? "").trim()}`));

/** The turn's replies (the agent's messages after the user's last one). */
const turnText = () =>
  page.evaluate(() => {
    const items = [...document.querySelectorAll('[role="list"][aria-label="Messages"] > [role="listitem"]')];
    let from = 0;
    items.forEach((item, i) => {
      if (!item.querySelector('[data-message-role="assistant"]')) from = i + 1;
    });
    return items.slice(from).map((item) => item.textContent ?? "").join("\n");
  });

describe("tool calls in a conversation", () => {
  test("signs in to the home screen", async () => {
    await page.goto(`http://127.0.0.1:${BUILT_WEB_PORT}/`);
    await signInWithPassword(page, account.email, account.password);
    await expectSignedIn(page, account.name);
  });

  test("normal mode folds the earlier steps of a turn; opening them shows their cards, the failed one in its error state", async () => {
    await setVerbose(false);
    await send("scenario: tool mix");
    await turnEnded();
    const text = await turnText();
    expect(text).toContain('Searched the web for "Lisbon weather in May"');
    expect(text).toContain("May is a good month for Lisbon");
    const toggle = page.getByRole("button", { name: /Searched the web for "Lisbon weather in May" · Searched your files/ });
    await toggle.click();
    await page.getByRole("button", { name: "Hide steps" }).waitFor();
    const failed = page.locator('[data-card-kind="gmail.read"][data-card-state="error"]');
    await failed.waitFor();
    expect(await failed.textContent()).toContain("quota exceeded");
    expect(await page.locator('[data-card-kind="web.search"][data-card-state="done"]').textContent()).toContain("About 5 results");
  });

  test("verbose mode gives every call of the turn its row once the folded steps are opened", async () => {
    await setVerbose(true);
    // The steps opened in normal mode stay open; otherwise open them.
    if ((await page.getByRole("button", { name: "Hide steps" }).count()) === 0) {
      await page.getByRole("button", { name: /Searched the web for "Lisbon weather in May"/ }).click();
    }
    await expect
      .poll(async () => (await toolRows()).map((row) => row.split(":")[0]))
      .toEqual(["done", "done", "error", "done", "done", "done"]);
    const rows = await toolRows();
    expect(rows[2]).toMatch(/^error: Could not read Gmail · quota exceeded \(failed\)/);
    expect(rows[4]).toMatch(/^done: Ran code \(done\)/);
  });

  test("a call running past six seconds shows its elapsed time, and a stopped call says it was stopped", async () => {
    await setVerbose(true);
    await send("scenario: long tool");
    const running = page.locator('[data-tool-status="running"]').filter({ hasText: 'Searching the web for "every hotel in Lisbon"' });
    await running.waitFor();
    await expect.poll(async () => (await running.textContent()) ?? "", { timeout: 12_000 }).toMatch(/· [6-9]s/);
    await stopButton().click();
    await turnEnded();
    // Settled, the call folds into the turn's line, which names it as stopped.
    await page.getByRole("button", { name: 'Searching the web for "every hotel in Lisbon" · Stopped' }).click();
    const stopped = page.locator('[data-tool-status="stopped"]');
    expect(await stopped.textContent()).toContain('Searching the web for "every hotel in Lisbon" · Stopped (stopped)');
  });

  test("hostile outputs are read as text: no script runs, no unsafe or signed link is offered", async () => {
    await setVerbose(true);
    await page.evaluate(() => ((window as unknown as { __pwned?: number }).__pwned = 0));
    await send("scenario: hostile outputs");
    await turnEnded();
    expect(await turnText()).toContain("nothing broke");
    const found = await page.evaluate(() => {
      const list = document.querySelector('[role="list"][aria-label="Messages"]')!;
      return {
        scripts: list.querySelectorAll("script").length,
        handlers: [...list.querySelectorAll("*")].filter((element) => element.getAttributeNames().some((name) => name.startsWith("on"))).length,
        links: [...list.querySelectorAll("a[href]")].map((anchor) => anchor.getAttribute("href")),
      };
    });
    expect(found.scripts).toBe(0);
    expect(found.handlers).toBe(0);
    for (const link of found.links) {
      expect(link).toMatch(/^(https:\/\/|#)/);
      expect(link).not.toMatch(/signature|x-amz-/i);
    }
    await page.getByRole("button", { name: /Searched the web for "flights"/ }).click();
    const search = page.locator('[data-card-kind="web.search"]').last();
    expect(await search.textContent()).toContain("A fine result");
    expect(await search.textContent()).not.toContain("untrusted_tool_output");
  });
});
