// Debian's Chromium driven by playwright-core: an ordinary browser for the hosted web
// application, so cookies and CORS are checked by a real browser rather than by Node.
import { chromium, type Browser } from "playwright-core";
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
