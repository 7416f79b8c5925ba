// The Tasks board between two real accounts, in Chromium against the real service with one
// browser context each: Ann gives Ben a task with a step, Ben finds it under "Needs you" and finishes it,
// and Ann's board follows; then Ann dismisses three tasks at once and takes it back with Undo.
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { accountsSuite } from "../support/accountsSuite";
import { accessToken } from "../support/agent-api";
import type { Service } from "../support/service";
import { waitFor } from "../support/wait";

const suite = accountsSuite("tasks");
const { signedInPage, pages } = suite;
let service: Service;
let ann: Account;
let ben: Account;

interface TaskRecord {
  id: string;
  title: string;
  state: string;
  assignee: { name?: string } | null;
}

async function call<T>(account: Account, path: string, init: RequestInit = {}): Promise<T> {
  const reply = await fetch(`${service.api}${path}`, {
    ...init,
    headers: { Authorization: `Bearer ${await accessToken(service, account)}`, "Content-Type": "application/json" },
  });
  if (!reply.ok) throw new Error(`${path} answered ${reply.status}: ${await reply.text()}`);
  return ((await reply.json()) as { data: T }).data;
}

const post = <T>(account: Account, path: string, body: unknown) => call<T>(account, path, { method: "POST", body: JSON.stringify(body) });

async function connect(asker: Account, answerer: Account): Promise<void> {
  await post(asker, "/api/agent/contacts", { to: answerer.email });
  const requests = await call<{ items: Array<{ from_user_id: string }> }>(answerer, "/v1/agent/contacts/requests");
  await post(answerer, "/api/agent/contacts/accept", { from: requests.items[0].from_user_id });
}

const taskOf = (account: Account, id: string) => call<{ task: TaskRecord }>(account, `/v1/agent/tasks/${id}`).then((reply) => reply.task);

beforeAll(async () => {
  ({ service } = suite);
  [ann, ben] = await Promise.all(["ann", "ben"].map((label) => createVerifiedAccount(service, newAccount(label))));
  await connect(ann, ben);
});


async function openTasks(page: Page): Promise<void> {
  await page.getByRole("navigation", { name: "Main" }).getByRole("button", { name: /^Tasks/ }).click();
  await page.getByRole("heading", { name: "Tasks", level: 1 }).waitFor();
}

/** From the task view back to the board, by the view's own way back. */
const backToBoard = (page: Page) => page.getByRole("article").getByRole("button", { name: "Tasks", exact: true }).click();
const tab = (page: Page, name: RegExp) => page.getByRole("tab", { name });
const rows = (page: Page) => page.getByRole("list", { name: "Tasks" }).getByRole("listitem");

describe("a task shared between two accounts", () => {
  const title = `Sign the lease ${Date.now()}`;
  let taskId = "";

  test("Ann makes a task for Ben, and it waits on him", async () => {
    const page = await signedInPage("ann", ann);
    await openTasks(page);
    await page.getByRole("button", { name: "New task" }).click();
    const dialog = page.getByRole("dialog", { name: "New task" });
    await dialog.getByLabel("Title").fill(title);
    await dialog.getByLabel("Assign to").selectOption({ label: ben.name });
    await dialog.getByRole("button", { name: `Make and assign to ${ben.name}` }).click();
    await page.getByText(`Made and assigned to ${ben.name}`).waitFor();
    // The made task opens.
    await page.getByRole("heading", { name: title, level: 2 }).waitFor();
    await page.getByText(`Pending on ${ben.name}`).waitFor();
    // A step added to the plan is on the task for both of them.
    await page.getByRole("textbox", { name: "Add a step" }).fill("Read clause 7");
    await page.getByRole("textbox", { name: "Add a step" }).press("Enter");
    await page.getByRole("region", { name: "Steps" }).getByText("Read clause 7").waitFor();
    await page.getByText(/^0 of 1 steps done/).waitFor();

    const board = await call<{ page: { items: TaskRecord[] } }>(ann, "/v1/agent/tasks?tab=working");
    taskId = board.page.items.find((task) => task.title === title)!.id;
    expect((await taskOf(ann, taskId)).assignee?.name).toBe(ben.name);
  });

  test("Ben finds it under Needs you with its count and finishes it", async () => {
    const page = await signedInPage("ben", ben);
    await expect.poll(() => page.getByRole("navigation", { name: "Main" }).getByText("1 waiting").isVisible(), { timeout: 10_000 }).toBe(true);
    await openTasks(page);
    const needsYou = tab(page, /^Needs you/);
    expect(await needsYou.getAttribute("aria-selected")).toBe("true");
    await expect.poll(() => needsYou.textContent(), { timeout: 10_000 }).toBe("Needs you1");
    await rows(page).filter({ hasText: title }).getByRole("button", { name: title }).click();
    await page.getByText(`Pending on You`).waitFor();
    // Ben holds it but did not make it: he may finish it and not hand it on.
    expect(await page.getByRole("button", { name: "Assign to someone" }).count()).toBe(0);
    // Its step is still open, so finishing it finishes the step with it, once Ben agrees.
    await page.getByRole("region", { name: "Steps" }).getByText("Read clause 7").waitFor();
    await page.getByRole("button", { name: "Mark complete" }).click();
    const finish = page.getByRole("alertdialog", { name: `Finish ${title}?` });
    await finish.getByText("Its 1 open step is finished with it.").waitFor();
    await finish.getByRole("button", { name: "Finish all" }).click();
    await page.getByText(`Done: ${title}`).waitFor();
    await page.getByRole("button", { name: "Reopen" }).waitFor();
    expect((await taskOf(ben, taskId)).state).toBe("done");

    await backToBoard(page);
    await page.getByText("Nothing needs you right now.").waitFor();
  });

  test("Ann's board shows it finished, with Ben's update in its conversation", async () => {
    const page = pages.ann!;
    await backToBoard(page);
    await tab(page, /^Done/).click();
    const row = rows(page).filter({ hasText: title });
    await row.getByText(/^Done/).waitFor({ timeout: 15_000 });
    await row.getByRole("button", { name: title }).click();
    await page.getByText(`${ben.name} finished “${title}”`).waitFor();
  });
});

describe("dismissing several tasks at once", () => {
  test("three dismissed together move to Done, and Undo brings all three back", async () => {
    // Titles of this attempt only, so a retry does not find the rows an earlier one made.
    const titles = ["Renew the car insurance", "Book the dentist", "File the GST return"].map((text) => `${text} ${Date.now()}`);
    const made = await Promise.all(titles.map((text) => post<TaskRecord>(ann, "/v1/agent/tasks", { title: text, priority: 1 })));
    const page = pages.ann!;
    await backToBoard(page);
    await tab(page, /^Needs you/).click();
    for (const text of titles) await page.getByRole("checkbox", { name: `Select ${text}` }).click({ timeout: 65_000 });
    await page.getByText("3 selected").waitFor();
    await page.getByRole("button", { name: "Dismiss", exact: true }).click();
    const confirm = page.getByRole("alertdialog", { name: "Dismiss 3 tasks?" });
    await confirm.getByText("They move to Done, unfinished. Reopen brings one back.").waitFor();
    await confirm.getByRole("button", { name: "Dismiss" }).click();

    const toast = page.locator("[data-sonner-toast]").filter({ hasText: "Dismissed 3 tasks" });
    await toast.waitFor();
    await waitFor("all three dropped", async () => (await Promise.all(made.map((task) => taskOf(ann, task.id)))).every((task) => task.state === "dropped"));
    for (const text of titles) await page.getByRole("checkbox", { name: `Select ${text}` }).waitFor({ state: "detached" });

    await toast.getByRole("button", { name: "Undo" }).click();
    await waitFor("all three open again", async () => (await Promise.all(made.map((task) => taskOf(ann, task.id)))).every((task) => task.state === "open"));
    for (const text of titles) await page.getByRole("checkbox", { name: `Select ${text}` }).waitFor();
  });
});
