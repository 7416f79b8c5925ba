// People between real accounts, in Chromium against the real service with one browser context
// per person: an invite by e-mail that a new account accepts from the mailed link, a request
// with a note that is accepted on the other side, a quiet decline and a block, and a request
// to an address without an account that leaves an Invite on its row.
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { accountsSuite } from "../support/accountsSuite";
import { accessToken } from "../support/agent-api";
import type { Service } from "../support/service";
import { waitFor } from "../support/wait";

const suite = accountsSuite("people");
const { signedInPage, pages } = suite;
let service: Service;
let ann: Account; // invites and asks
let cleo: Account; // an existing account Ann asks, who answers requests
let bea: Account; // invited by e-mail before she has an account
let dev: Account; // asks Cleo and is declined
let eli: Account; // asks Cleo and is blocked

beforeAll(async () => {
  ({ service } = suite);
  [ann, cleo, dev, eli] = await Promise.all(["ann", "cleo", "dev", "eli"].map((label) => createVerifiedAccount(service, newAccount(label))));
  bea = newAccount("bea");
});


async function openPeople(page: Page): Promise<void> {
  await page.getByRole("navigation", { name: "Main" }).getByRole("button", { name: /^People/ }).click();
  await page.getByRole("heading", { name: "People", level: 1 }).waitFor();
}

const tab = (page: Page, name: RegExp) => page.getByRole("tab", { name });
const row = (page: Page, name: string) => page.getByRole("row", { name });
const requestRow = (page: Page, name: string) => page.getByRole("list", { name: "Requests" }).getByRole("listitem", { name });

/** A connection call made the way the interface makes it, for the people who are not on screen. */
async function connectionCall(account: Account, path: string, body: unknown): Promise<Response> {
  return fetch(`${service.api}/api/agent/contacts${path}`, {
    method: "POST",
    headers: { Authorization: `Bearer ${await accessToken(service, account)}`, "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
}

async function contactsOf(account: Account): Promise<Array<{ primary_email: string; relationship: string }>> {
  const reply = await fetch(`${service.api}/v1/agent/contacts?per_page=100`, { headers: { Authorization: `Bearer ${await accessToken(service, account)}` } });
  return ((await reply.json()) as { data: { contacts: Array<{ primary_email: string; relationship: string }> } }).data.contacts;
}

async function connectWith(page: Page, email: string, relationship: string): Promise<void> {
  await page.getByRole("button", { name: "Add contact" }).first().click();
  const dialog = page.getByRole("dialog", { name: "Connect with someone" });
  await dialog.getByLabel("Their email").fill(email);
  await dialog.getByLabel("How do you know them?").fill(relationship);
  await dialog.getByRole("button", { name: "Send request" }).click();
}

describe("connecting accounts", () => {
  test("a request to an address without an account keeps the person as a contact to invite, and the invite is mailed", async () => {
    const page = await signedInPage("ann", ann);
    await openPeople(page);
    await tab(page, /^All/).click();
    await expect.poll(() => page.getByText("No people yet.").isVisible()).toBe(true);

    await connectWith(page, bea.email, "");
    const dialog = page.getByRole("dialog", { name: "Connect with someone" });
    await dialog
      .getByText(`${bea.email} is not on Velto yet, so there was nobody to ask. They are in your contacts now: use Invite on their row to ask them to join.`)
      .waitFor();
    await dialog.getByRole("button", { name: "Done" }).click();

    await row(page, bea.email).getByRole("button", { name: "Invite" }).click();
    await page.getByText(`Invite sent to ${bea.email}.`).waitFor();
    await row(page, bea.email).getByRole("button", { name: "Invite" }).click();
    await page.getByText(`${bea.email} was already invited today.`).waitFor();
  });

  test("the invited person signs up, opens the mailed link and is connected", async () => {
    const mail = await waitFor("the invite mail", async () => (await service.mailbox(bea.email)).find((m) => m.link?.includes("invite=")));
    bea = await createVerifiedAccount(service, bea);
    const link = new URL(mail.link!);
    const page = await signedInPage("bea", bea, link.pathname + link.search);
    await page.getByText(`You're connected with ${ann.name}.`).waitFor();
    expect(new URL(page.url()).searchParams.has("invite")).toBe(false);

    await openPeople(page);
    await tab(page, /^Connected/).click();
    await row(page, ann.name).waitFor();
    await expect.poll(async () => (await contactsOf(ann)).find((c) => c.primary_email === bea.email)?.relationship).toBe("connected");
  });

  test("a request with how they know each other reaches the other account, which accepts it", async () => {
    const annPage = pages.ann!;
    await connectWith(annPage, cleo.email, "my accountant");
    await annPage.getByText(`Request sent to ${cleo.email}. They appear in your list once they accept.`).waitFor();
    await row(annPage, cleo.name).getByText("Waiting").waitFor();

    const page = await signedInPage("cleo", cleo);
    await expect.poll(() => page.getByRole("navigation", { name: "Main" }).getByText("1 waiting").isVisible()).toBe(true);
    await openPeople(page);
    // Someone is waiting, so the screen opens on them.
    expect(await tab(page, /^Needs you/).getAttribute("aria-selected")).toBe("true");
    const request = requestRow(page, ann.name);
    await request.getByText("“You are my accountant.”").waitFor();
    await request.getByRole("button", { name: "Accept" }).click();
    await page.getByText("No one is waiting on you.").waitFor();

    await tab(page, /^Connected/).click();
    await row(page, ann.name).waitFor();
    await annPage.reload();
    await openPeople(annPage);
    await tab(annPage, /^Connected/).click();
    await row(annPage, cleo.name).waitFor();
  });

  test("a declined request goes quietly; a blocked one cannot be sent again", async () => {
    expect((await connectionCall(dev, "", { to: cleo.email })).status).toBe(200);
    expect((await connectionCall(eli, "", { to: cleo.email, note: "Let's talk." })).status).toBe(200);
    const page = pages.cleo!;
    await page.reload();
    await openPeople(page);
    await tab(page, /^Needs you/).click();

    await requestRow(page, dev.name).getByRole("button", { name: "Decline" }).click();
    await requestRow(page, dev.name).waitFor({ state: "detached" });
    // The asker is not told: their side still waits.
    expect((await contactsOf(dev)).find((c) => c.primary_email === cleo.email)?.relationship).toBe("request_sent");

    await requestRow(page, eli.name).getByRole("button", { name: "Block" }).click();
    const ask = page.getByRole("alertdialog", { name: `Block ${eli.name}?` });
    await ask.getByText("Declining instead simply refuses this one quietly.", { exact: false }).waitFor();
    await ask.getByRole("button", { name: "Block" }).click();
    await page.getByText("No one is waiting on you.").waitFor();
    expect((await connectionCall(eli, "", { to: cleo.email })).status).toBe(403);
  });
});
