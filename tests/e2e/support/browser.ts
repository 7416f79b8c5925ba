// Debian's Chromium driven by playwright-core: an ordinary browser for the hosted web
// application, so cookies and CORS are checked by a real browser rather than by Node.
import { chromium, type Browser } from "playwright-core";
import { BUILT_API_PORT, BUILT_WEB_PORT } from "./agent-api";
import { chromiumBinary, requireProgram } from "./paths";
import type { Service } from "./service";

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

/**
 * A browser whose pages reach `service` at the addresses the interface was built with (the API
 * and web ports of the local flavour): host and scheme stay those of a real run, so the chat
 * socket, cookies and CORS behave as they do there, while the service listens on free ports.
 */
export function launchChromiumForBuiltInterface(service: Service): Promise<Browser> {
  const api = new URL(service.api).port;
  const web = new URL(service.web).port;
  return launchChromium([`--host-resolver-rules=MAP 127.0.0.1:${BUILT_API_PORT} 127.0.0.1:${api},MAP 127.0.0.1:${BUILT_WEB_PORT} 127.0.0.1:${web}`]);
}
