// Debian's Chromium driven by playwright-core: an ordinary browser for the hosted web
// application, so cookies and CORS are checked by a real browser rather than by Node.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { chromium, type Browser, type Page } from "playwright-core";
import { chromiumBinary, requireProgram } from "./paths";

/** `extraArgs`: more command-line switches for this browser, such as host resolver rules. */
export function launchChromium(extraArgs: string[] = []): Promise<Browser> {
  return chromium.launch({
    executablePath: requireProgram(chromiumBinary, "Chromium (Debian package chromium)"),
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      ...extraArgs,
    ],
  });
}

/** Keeps a picture of what the user saw when a test failed, in `dir` (outside the repository). */
export async function screenshotFailure(page: Page | undefined, dir: string, testName: string): Promise<void> {
  if (!page) return;
  mkdirSync(dir, { recursive: true });
  const path = join(dir, `chromium-failed-${testName.slice(0, 40).replace(/[^a-z0-9]+/gi, "-")}.png`);
  await page.screenshot({ path }).then(
    () => console.log(`screenshot of the failed test: ${path}`),
    () => undefined,
  );
}
