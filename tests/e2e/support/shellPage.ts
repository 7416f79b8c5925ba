// What the shell suites do on the interface inside the real shell, through WebDriver: find and
// press buttons by their text or label, sign in on the sign-in screen, write in the composer
// and wait for a reply to finish.
import type { Account } from "./account";
import { waitFor } from "./wait";
import { Keys, type ElementRef, type WebDriverSession } from "./webdriver";

export const READY_PLACEHOLDER = "Ask anything… @ to reference, / for commands.";

/** The visible button (or menu item) whose label or text is exactly `label`, inside `within` (a selector). */
export async function findButton(driver: WebDriverSession, label: string, within = "document"): Promise<ElementRef | undefined> {
  const found = await driver.execute<ElementRef | null>(
    `const scope = ${within === "document" ? "document" : "document.querySelector(arguments[1])"};
     if (!scope) return null;
     return Array.from(scope.querySelectorAll("button, [role=menuitem]")).find((b) =>
       (b.getAttribute("aria-label") || b.textContent.trim()) === arguments[0] && b.offsetParent !== null) || null`,
    label,
    within,
  );
  return found ?? undefined;
}

export async function clickButton(driver: WebDriverSession, label: string, within = "document"): Promise<void> {
  const target = await waitFor(`the "${label}" button`, () => findButton(driver, label, within), { timeoutMs: 15_000 });
  await driver.click(target);
}

export const composerPlaceholder = (driver: WebDriverSession) =>
  driver.execute<string | null>(`const box = document.querySelector('textarea[aria-label="Message"]'); return box ? box.placeholder : null`);

/** Signs in with the account's password on the sign-in screen and waits for the composer, connected. */
export async function signInOnScreen(driver: WebDriverSession, account: Account): Promise<void> {
  await waitFor("the sign-in screen", async () =>
    (await driver.execute<boolean>(`return Array.from(document.querySelectorAll("h1, h2")).some((h) => h.textContent.trim() === "Sign in")`)) ||
    undefined,
  { timeoutMs: 30_000 });
  const usePassword = await findButton(driver, "Use password instead");
  if (usePassword) await driver.click(usePassword);
  for (const [css, value] of [
    ['input[name="email"]', account.email],
    ['input[name="password"]', account.password],
  ] as const) {
    const field = await driver.findElement(css);
    await driver.click(field);
    await driver.sendKeys(field, value);
  }
  await clickButton(driver, "Sign in");
  await waitFor("the composer, connected", async () => (await composerPlaceholder(driver)) === READY_PLACEHOLDER || undefined, {
    timeoutMs: 30_000,
  });
}

/**
 * Replaces what the field holds with `text` through the editing pipeline (insertText fires
 * beforeinput and input as typing does, in one step: keystroke by keystroke WebDriver is
 * slower than a streaming reply).
 */
export async function replaceText(driver: WebDriverSession, field: ElementRef, text: string): Promise<void> {
  await driver.click(field);
  await driver.execute(`arguments[0].focus(); arguments[0].select(); document.execCommand("insertText", false, arguments[1]);`, field, text);
}

/** Puts `text` in the composer and presses Enter. */
export async function sendFromComposer(driver: WebDriverSession, text: string): Promise<void> {
  const box = await driver.findElement('textarea[aria-label="Message"]');
  await replaceText(driver, box, text);
  await driver.sendKeys(box, Keys.enter);
}

export const replyRunning = async (driver: WebDriverSession) => (await findButton(driver, "Stop response")) !== undefined;

export async function replyFinished(driver: WebDriverSession, timeoutMs = 30_000): Promise<void> {
  await waitFor(
    "the reply to finish",
    async () => (!(await replyRunning(driver)) && (await findButton(driver, "Send message")) !== undefined) || undefined,
    { timeoutMs },
  );
}
